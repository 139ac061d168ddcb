#pragma once

#include <QSaveFile>
#include <QString>
#include <QTextStream>
#include <span>

#include "Answer.h"

// The CSV export: a header line, then one row per answer, comma-separated, UTF-8, LF line ends:
// answered_at (ISO 8601 local time with its recorded offset, e.g. 2027-01-02T21:35:10.250+09:00),
// question_note, answered_note, question_program, keyboard_program, correct (1/0),
// error_semitones (signed), judge_count, answer_ms (empty when unknown).
QString AnswersCsvHeader();
QString AnswerCsvRow(const Answer& answer);
// ISO 8601 of a recorded moment at its own offset.
QString IsoTime(std::int64_t utcMs, std::int32_t utcOffsetMinutes);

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
