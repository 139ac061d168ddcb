#pragma once

#include <QString>

// What a long job on the history (the export, the deletion) came to, for the window to say in the
// game's language.
struct HistoryOutcome {
    enum class Failure {
        None,
        Locked,        // another program holds the history file
        Damaged,       // the history file turned out damaged; `detail` is where it was moved
        Unreadable,    // a read of the history failed otherwise; `detail` is SQLite's words
        IsTheHistory,  // the export's target is the history file itself
        CannotWrite,   // the target could not be written; `detail` is the system's words
        CannotDelete,  // the history file could not be removed; `detail` is the system's words
    };
    Failure failure = Failure::None;
    QString detail;
    qint64 rows = 0;  // rows exported

    bool Ok() const { return failure == Failure::None; }
};
