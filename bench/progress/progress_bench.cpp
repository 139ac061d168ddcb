// progress_bench FOLDER SETTING [ROUNDS]: with the history in FOLDER kept (SETTING says so), times
// what the progress window and the drill wait for, each round from a fresh keeper (its thread,
// the file's opening and the aggregate queries: what opening the window costs), and what a
// Judge costs the UI thread when keeping is on. Prints one JSON object.
#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "AnswerRecorder.h"
#include "HistoryStore.h"
#include "ProgressKeeper.h"
#include "QuizState.h"

namespace {
using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string Json(const std::vector<double>& values)
{
    std::string out = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            out += ',';
        out += std::to_string(values[i]);
    }
    return out + "]";
}
}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: progress_bench FOLDER SETTING [ROUNDS]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString setting = QString::fromLocal8Bit(argv[2]);
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 10;
    std::vector<double> summaryMs, drillMs, judgeCallUs, judgeWrittenMs;
    std::int64_t answers = 0;
    for (int r = 0; r < rounds; ++r) {
        AnswerRecorder recorder;
        {
            ProgressKeeper keeper(recorder, folder, setting);
            auto start = Clock::now();
            answers = keeper.HistorySummary().answers;
            summaryMs.push_back(MsSince(start));
        }
        {
            ProgressKeeper keeper(recorder, folder, setting);
            keeper.SetDrill(true);
            bool read = false;
            QObject::connect(&keeper, &ProgressKeeper::DrillWeightsRead, [&read] { read = true; });
            const auto start = Clock::now();
            (void)keeper.NextDrawWeights();
            // The weights come from the history's thread.
            while (!read)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            drillMs.push_back(MsSince(start));
        }
        // A Judge with keeping on: the recorder's call (which the verdict box waits for), then
        // the worker's write of that answer, on an open file.
        ProgressKeeper keeper(recorder, folder, setting);
        keeper.Store()->Flush();
        QuizState quiz;
        for (int i = 0; i < 5; ++i) {
            quiz.m_nQuestionNote = static_cast<std::uint8_t>(60 + i);
            quiz.m_nSelectedNote = static_cast<std::uint8_t>(61 + i);
            recorder.QuestionStarted();
            const auto start = Clock::now();
            recorder.Judged(quiz, Moment{});
            judgeCallUs.push_back(MsSince(start) * 1000.0);
            keeper.Store()->Flush();
            judgeWrittenMs.push_back(MsSince(start));
        }
    }
    std::printf("{\"answers\": %lld, \"summary_ms\": %s, \"drill_ms\": %s, \"judge_call_us\": %s, "
                "\"judge_written_ms\": %s}\n",
                static_cast<long long>(answers), Json(summaryMs).c_str(), Json(drillMs).c_str(),
                Json(judgeCallUs).c_str(), Json(judgeWrittenMs).c_str());
    return 0;
}
