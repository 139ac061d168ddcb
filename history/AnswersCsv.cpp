#include "AnswersCsv.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTimeZone>
#include <sys/stat.h>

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
