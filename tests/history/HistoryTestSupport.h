#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QTest>
#include <cstdio>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "Answer.h"
#include "HistoryOutcome.h"

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

inline void PrintTo(const Answer& a, std::ostream* os)
{
    *os << "{" << int{a.questionNote} << "->" << int{a.answeredNote} << " p" << a.questionProgram << "/"
        << a.keyboardProgram << " x" << a.judgeCount << " " << (a.answerMs ? std::to_string(*a.answerMs) : "-")
        << "ms @" << a.utcMs << (a.utcOffsetMinutes >= 0 ? "+" : "") << a.utcOffsetMinutes << "}";
}

// What the code under test writes to stderr while one of these lives.
class StderrCapture {
public:
    StderrCapture() : m_file(std::tmpfile())
    {
        std::fflush(stderr);
        m_saved = dup(STDERR_FILENO);
        dup2(fileno(m_file), STDERR_FILENO);
    }
    ~StderrCapture()
    {
        Restore();
        std::fclose(m_file);
    }
    QString Text()
    {
        Restore();
        std::rewind(m_file);
        QByteArray bytes;
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, m_file)) > 0;)
            bytes.append(buffer, static_cast<qsizetype>(n));
        return QString::fromUtf8(bytes);
    }

private:
    void Restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
        m_saved = -1;
    }
    std::FILE* m_file;
    int m_saved = -1;
};

// `count` answers of every kind, a few days apart, with a fixed seed.
inline std::vector<Answer> SomeAnswers(int count, unsigned seed = 7)
{
    std::mt19937 random(seed);
    std::vector<Answer> answers;
    for (int i = 0; i < count; ++i) {
        Answer a;
        a.questionNote = static_cast<std::uint8_t>(60 + random() % 13);
        a.answeredNote = random() % 3 == 0 ? static_cast<std::uint8_t>(60 + random() % 13) : a.questionNote;
        a.questionProgram = static_cast<std::int32_t>(random() % 128);
        a.keyboardProgram = static_cast<std::int32_t>(random() % 128);
        a.judgeCount = 1 + static_cast<std::int32_t>(random() % 3);
        if (random() % 10 != 0)
            a.answerMs = 300 + static_cast<std::int64_t>(random() % 9000);
        a.utcMs = 1'790'000'000'000 + static_cast<std::int64_t>(random() % (40LL * 86'400'000));
        a.utcOffsetMinutes = random() % 2 ? 540 : -300;
        answers.push_back(a);
    }
    return answers;
}

inline QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

// Starts a job that reports its outcome through the callback it is given, and waits for it.
template <typename Start>
HistoryOutcome Outcome(Start start)
{
    std::optional<HistoryOutcome> got;
    start([&got](const HistoryOutcome& outcome) { got = outcome; });
    if (!QTest::qWaitFor([&got] { return got.has_value(); }, 60000))
        return HistoryOutcome{HistoryOutcome::Failure::Unreadable, QStringLiteral("no outcome in 60 s"), 0};
    return *got;
}

// The trainer's answers `start` reads (a ProgressKeeper's ReadTrainerAnswers), once they come;
// none when they do not within `timeoutMs`.
template <typename Start>
std::optional<std::vector<Answer>> TrainerAnswersRead(Start start, int timeoutMs = 60000)
{
    std::optional<std::vector<Answer>> got;
    start([&got](const std::vector<Answer>& answers) { got = answers; });
    if (!QTest::qWaitFor([&got] { return got.has_value(); }, timeoutMs))
        return std::nullopt;
    return got;
}
