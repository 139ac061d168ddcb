#pragma once

#include <QSaveFile>
#include <QString>
#include <QTextStream>
#include <span>

#include "Answer.h"
#include "AnswerColumns.h"

// The CSV export: a header line, then one row per answer, comma-separated, UTF-8, LF line ends, the
// columns of AnswerColumns() that the CSV has, in their order: answered_at (ISO 8601 local time
// with its recorded offset, e.g. 2027-01-02T21:35:10.250+09:00), question_note, answered_note,
// question_program, keyboard_program, correct (1/0), error_semitones (signed), judge_count,
// answer_ms, then mode (0 game, 1 trainer, 2 test), octave, onset_ms, within_window (1/0), level,
// session_id, keys_sounded, plays_before_judge, question_name and answered_name (the notes as the
// game names them in its language: "ファ#", "F♯", "Fis", "Fa♯"); a value that is unknown is empty.
QString AnswersCsvHeader();
QString AnswerCsvRow(const Answer& answer);

// Writes the CSV into a temporary file beside `file`, renamed over it by Commit only: a writer
// dropped before that (a read that failed half-way) leaves `file` as it was.
class AnswersCsvWriter {
public:
    explicit AnswersCsvWriter(const QString& file);
    // Opens the temporary file and writes the header; false and `error` on failure.
    bool Open(QString& error);
    void Add(const Answer& answer);
    // False and `error` when a row could not be written or the rename failed.
    bool Commit(QString& error);

private:
    QSaveFile m_out;
    QTextStream m_text;
};

// Whether `target` names the file `file` (the same path, or the same file by another name).
bool SameFile(const QString& target, const QString& file);
