#pragma once

#include <QString>
#include <QVariant>
#include <span>

#include "Answer.h"

// One column of an answer as the history and its export keep it. The one list of them
// (AnswerColumns) makes the INSERT, the SELECT, the step of the schema that adds a column, and the
// CSV's header and rows, so none of them can leave a column out.
struct AnswerColumn {
    const char* name;                       // the SQL column's and the CSV's
    int since;                              // the schema version that added it; 0: the CSV's alone, worked out
    const char* sqlType;                    // how the step of version `since` adds it (version 1 made its table whole)
    bool csv;                               // the CSV has it
    QVariant (*get)(const Answer& answer);  // a null QVariant for an unknown value
    void (*set)(Answer& answer, const QVariant& v);  // null: not read back (worked out from others)
};

std::span<const AnswerColumn> AnswerColumns();

// The stored columns (the SELECT's, in list order) as a file of schema `version` has them: a
// column added later reads as NULL (NULL AS its name).
QString SelectColumns(int version);
// The columns an INSERT writes, and its placeholders.
QString InsertColumns();
QString InsertPlaceholders();
// The step of the schema that adds version `version`'s columns.
QStringList AddColumnStatements(int version);

// ISO 8601 of a recorded moment at its own offset (2027-01-02T21:35:10.250+09:00).
QString IsoTime(std::int64_t utcMs, std::int32_t utcOffsetMinutes);
// A value as the CSV writes it: empty when unknown.
QString CsvText(const QVariant& value);
