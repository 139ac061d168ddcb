#pragma once

#include <QProcess>
#include <QString>

// Another program holds the SQLite `file` with an exclusive lock until `holder`'s input ends:
// the history as a second program that keeps it busy leaves it.
inline bool HoldLocked(QProcess& holder, const QString& file)
{
    holder.start(QStringLiteral("python3"), {QStringLiteral("-c"),
                                             QStringLiteral("import sqlite3, sys\n"
                                                            "c = sqlite3.connect(sys.argv[1], "
                                                            "isolation_level=None)\n"
                                                            "c.execute('BEGIN EXCLUSIVE')\n"
                                                            "print('locked', flush=True)\n"
                                                            "sys.stdin.read()\n"),
                                             file});
    return holder.waitForReadyRead(10000);
}
