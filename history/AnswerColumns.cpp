#include "AnswerColumns.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QStringList>
#include <QTimeZone>
#include <array>

#include "NoteNameTexts.h"

namespace {

template <typename T>
QVariant Optional(const std::optional<T>& value, QMetaType::Type type)
{
    return value ? QVariant::fromValue(*value) : QVariant(QMetaType(type));
}

QVariant OptionalInt(const std::optional<std::int32_t>& value)
{
    return Optional(value, QMetaType::Int);
}

QVariant OptionalLong(const std::optional<std::int64_t>& value)
{
    return value ? QVariant(qint64{*value}) : QVariant(QMetaType(QMetaType::LongLong));
}

std::optional<std::int32_t> ReadInt(const QVariant& v)
{
    return v.isNull() ? std::nullopt : std::optional<std::int32_t>(v.toInt());
}

std::optional<std::int64_t> ReadLong(const QVariant& v)
{
    return v.isNull() ? std::nullopt : std::optional<std::int64_t>(v.toLongLong());
}

constexpr int FIRST_NOTE = 60;

// A note's name as the game shows it in its language: in the designed game the picture's key (its
// upper C told apart), in the trainer's trials, of any octave, the pitch class; none for no note.
QString NoteNameOf(const Answer& answer, int note)
{
    if (note < 0 || note > 127)
        return {};
    int key = note - FIRST_NOTE;
    if (answer.mode != TrialMode::Game || key < 0 || key >= static_cast<int>(NOTE_NAMES.size()))
        key = note % 12;
    const auto name = NOTE_NAMES[static_cast<std::size_t>(key)];
    const QString source = QString::fromUtf16(name.data(), static_cast<qsizetype>(name.size()));
    return QCoreApplication::translate(NOTE_NAME_CONTEXT, source.toUtf8().constData());
}

const std::array COLUMNS = {
    AnswerColumn{"answered_at", 0, "", true,
                 [](const Answer& a) { return QVariant(IsoTime(a.utcMs, a.utcOffsetMinutes)); }, nullptr},
    AnswerColumn{"question_note", 1, "", true, [](const Answer& a) { return QVariant(int{a.questionNote}); },
                 [](Answer& a, const QVariant& v) { a.questionNote = static_cast<std::uint8_t>(v.toInt()); }},
    AnswerColumn{"answered_note", 1, "", true, [](const Answer& a) { return QVariant(int{a.answeredNote}); },
                 [](Answer& a, const QVariant& v) { a.answeredNote = static_cast<std::uint8_t>(v.toInt()); }},
    AnswerColumn{"question_program", 1, "", true, [](const Answer& a) { return QVariant(a.questionProgram); },
                 [](Answer& a, const QVariant& v) { a.questionProgram = v.toInt(); }},
    AnswerColumn{"keyboard_program", 1, "", true, [](const Answer& a) { return QVariant(a.keyboardProgram); },
                 [](Answer& a, const QVariant& v) { a.keyboardProgram = v.toInt(); }},
    AnswerColumn{"correct", 0, "", true, [](const Answer& a) { return QVariant(a.Correct() ? 1 : 0); }, nullptr},
    AnswerColumn{"error_semitones", 0, "", true, [](const Answer& a) { return QVariant(a.ErrorSemitones()); }, nullptr},
    AnswerColumn{"judge_count", 1, "", true, [](const Answer& a) { return QVariant(a.judgeCount); },
                 [](Answer& a, const QVariant& v) { a.judgeCount = v.toInt(); }},
    AnswerColumn{"answer_ms", 1, "", true, [](const Answer& a) { return OptionalLong(a.answerMs); },
                 [](Answer& a, const QVariant& v) { a.answerMs = ReadLong(v); }},
    AnswerColumn{"answered_utc_ms", 1, "", false, [](const Answer& a) { return QVariant(qint64{a.utcMs}); },
                 [](Answer& a, const QVariant& v) { a.utcMs = v.toLongLong(); }},
    AnswerColumn{"utc_offset_min", 1, "", false, [](const Answer& a) { return QVariant(a.utcOffsetMinutes); },
                 [](Answer& a, const QVariant& v) { a.utcOffsetMinutes = v.toInt(); }},
    AnswerColumn{"local_day", 1, "", false, [](const Answer& a) { return QVariant(a.LocalDay()); }, nullptr},
    // Version 2: the trainer's trials beside the game's answers, and what came before a Judge.
    AnswerColumn{"mode", 2, "INTEGER NOT NULL DEFAULT 0", true,
                 [](const Answer& a) { return QVariant(static_cast<int>(a.mode)); },
                 [](Answer& a, const QVariant& v) { a.mode = static_cast<TrialMode>(v.toInt()); }},
    AnswerColumn{"octave", 2, "INTEGER", true, [](const Answer& a) { return OptionalInt(a.octave); },
                 [](Answer& a, const QVariant& v) { a.octave = ReadInt(v); }},
    AnswerColumn{"onset_ms", 2, "INTEGER", true, [](const Answer& a) { return OptionalLong(a.onsetMs); },
                 [](Answer& a, const QVariant& v) { a.onsetMs = ReadLong(v); }},
    AnswerColumn{"within_window", 2, "INTEGER", true,
                 [](const Answer& a) {
                     return a.withinWindow ? QVariant(*a.withinWindow ? 1 : 0) : QVariant(QMetaType(QMetaType::Int));
                 },
                 [](Answer& a, const QVariant& v) {
                     a.withinWindow = v.isNull() ? std::nullopt : std::optional<bool>(v.toInt() != 0);
                 }},
    AnswerColumn{"level", 2, "INTEGER", true, [](const Answer& a) { return OptionalInt(a.level); },
                 [](Answer& a, const QVariant& v) { a.level = ReadInt(v); }},
    AnswerColumn{"session_id", 2, "INTEGER", true, [](const Answer& a) { return OptionalLong(a.sessionId); },
                 [](Answer& a, const QVariant& v) { a.sessionId = ReadLong(v); }},
    AnswerColumn{"keys_sounded", 2, "INTEGER", true, [](const Answer& a) { return OptionalInt(a.keysSounded); },
                 [](Answer& a, const QVariant& v) { a.keysSounded = ReadInt(v); }},
    AnswerColumn{"plays_before_judge", 2, "INTEGER", true,
                 [](const Answer& a) { return OptionalInt(a.playsBeforeJudge); },
                 [](Answer& a, const QVariant& v) { a.playsBeforeJudge = ReadInt(v); }},
    // The notes by their names in the game's language, for a reader of the CSV.
    AnswerColumn{"question_name", 0, "", true, [](const Answer& a) { return QVariant(NoteNameOf(a, a.questionNote)); },
                 nullptr},
    AnswerColumn{"answered_name", 0, "", true, [](const Answer& a) { return QVariant(NoteNameOf(a, a.answeredNote)); },
                 nullptr},
};

}  // namespace

std::span<const AnswerColumn> AnswerColumns()
{
    return COLUMNS;
}

QString SelectColumns(int version)
{
    QStringList names;
    for (const AnswerColumn& c : COLUMNS) {
        if (c.since > 0 && c.set)
            names << (c.since <= version ? QString::fromLatin1(c.name)
                                         : QStringLiteral("NULL AS %1").arg(QString::fromLatin1(c.name)));
    }
    return names.join(QStringLiteral(", "));
}

QString InsertColumns()
{
    QStringList names;
    for (const AnswerColumn& c : COLUMNS) {
        if (c.since > 0)
            names << QString::fromLatin1(c.name);
    }
    return names.join(QStringLiteral(", "));
}

QString InsertPlaceholders()
{
    QStringList marks;
    for (const AnswerColumn& c : COLUMNS) {
        if (c.since > 0)
            marks << QStringLiteral("?");
    }
    return marks.join(QStringLiteral(", "));
}

QStringList AddColumnStatements(int version)
{
    QStringList statements;
    for (const AnswerColumn& c : COLUMNS) {
        if (c.since == version)
            statements << QStringLiteral("ALTER TABLE answers ADD COLUMN %1 %2")
                              .arg(QString::fromLatin1(c.name), QString::fromLatin1(c.sqlType));
    }
    return statements;
}

QString IsoTime(std::int64_t utcMs, std::int32_t utcOffsetMinutes)
{
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(utcMs, QTimeZone(utcOffsetMinutes * 60));
    return at.toString(Qt::ISODateWithMs);
}

QString CsvText(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}
