#pragma once

#include <QString>
#include <span>

#include "Answer.h"

// The CSV export: a header line, then one row per answer, comma-separated, UTF-8, LF line ends:
// answered_at (ISO 8601 local time with its recorded offset, e.g. 2027-01-02T21:35:10.250+09:00),
// question_note, answered_note, question_program, keyboard_program, correct (1/0),
// error_semitones (signed), judge_count, answer_ms (empty when unknown), question_name and
// answered_name (the notes as the game names them in its language: "ファ#", "F♯", "Fis", "Fa♯").
QString AnswersCsvHeader();
QString AnswerCsvRow(const Answer& answer);
// ISO 8601 of a recorded moment at its own offset.
QString IsoTime(std::int64_t utcMs, std::int32_t utcOffsetMinutes);
// Writes the header and one row per answer to `file`, replacing it whole or not at all. False and
// `error` on failure.
bool WriteAnswersCsv(const QString& file, std::span<const Answer> answers, QString& error);
