#include "AnswersCsv.h"

#include <QFileInfo>
#include <QStringList>
#include <sys/stat.h>

QString AnswersCsvHeader()
{
    QStringList names;
    for (const AnswerColumn& c : AnswerColumns()) {
        if (c.csv)
            names << QString::fromLatin1(c.name);
    }
    return names.join(QLatin1Char(','));
}

QString AnswerCsvRow(const Answer& a)
{
    QStringList values;
    for (const AnswerColumn& c : AnswerColumns()) {
        if (c.csv)
            values << CsvText(c.get(a));
    }
    return values.join(QLatin1Char(','));
}

AnswersCsvWriter::AnswersCsvWriter(const QString& file) : m_out(file) {}

bool AnswersCsvWriter::Open(QString& error)
{
    if (!m_out.open(QIODevice::WriteOnly)) {
        error = m_out.errorString();
        return false;
    }
    m_text.setDevice(&m_out);
    m_text << AnswersCsvHeader() << '\n';
    return true;
}

void AnswersCsvWriter::Add(const Answer& answer)
{
    m_text << AnswerCsvRow(answer) << '\n';
}

bool AnswersCsvWriter::Commit(QString& error)
{
    m_text.flush();
    if (m_text.status() != QTextStream::Ok || !m_out.commit()) {
        error = m_out.errorString();
        return false;
    }
    return true;
}

bool SameFile(const QString& target, const QString& file)
{
    if (QFileInfo(target).absoluteFilePath() == QFileInfo(file).absoluteFilePath())
        return true;
    struct stat a = {};
    struct stat b = {};
    return stat(QFile::encodeName(target).constData(), &a) == 0 && stat(QFile::encodeName(file).constData(), &b) == 0 &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}
