#include "AnswersCsv.h"

#include <QDateTime>
#include <QSaveFile>
#include <QTextStream>
#include <QTimeZone>

QString AnswersCsvHeader()
{
    return QStringLiteral("answered_at,question_note,answered_note,question_program,keyboard_program,correct,"
                          "error_semitones,judge_count,answer_ms");
}

QString IsoTime(std::int64_t utcMs, std::int32_t utcOffsetMinutes)
{
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(utcMs, QTimeZone(utcOffsetMinutes * 60));
    return at.toString(Qt::ISODateWithMs);
}

QString AnswerCsvRow(const Answer& a)
{
    return QStringLiteral("%1,%2,%3,%4,%5,%6,%7,%8,%9")
        .arg(IsoTime(a.utcMs, a.utcOffsetMinutes))
        .arg(a.questionNote)
        .arg(a.answeredNote)
        .arg(a.questionProgram)
        .arg(a.keyboardProgram)
        .arg(a.Correct() ? 1 : 0)
        .arg(a.ErrorSemitones())
        .arg(a.judgeCount)
        .arg(a.answerMs ? QString::number(*a.answerMs) : QString());
}

bool WriteAnswersCsv(const QString& file, std::span<const Answer> answers, QString& error)
{
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        error = out.errorString();
        return false;
    }
    QTextStream text(&out);
    text << AnswersCsvHeader() << '\n';
    for (const Answer& a : answers)
        text << AnswerCsvRow(a) << '\n';
    text.flush();
    if (!out.commit()) {
        error = out.errorString();
        return false;
    }
    return true;
}
