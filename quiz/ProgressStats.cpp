#include "ProgressStats.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <map>
#include <utility>

#include "PitchTable.h"

std::optional<double> Tally::Accuracy() const
{
    if (total == 0)
        return std::nullopt;
    return static_cast<double>(right) / static_cast<double>(total);
}

bool OnPitchlessProgram(const Answer& answer)
{
    return PitchTable::Pitchless(answer.questionProgram);
}

ConfusionMatrix Confusion(std::span<const Answer> answers)
{
    ConfusionMatrix matrix{};
    for (const Answer& a : answers) {
        if (OnPitchlessProgram(a))
            continue;
        const int asked = NoteIndex(a.questionNote);
        const int answered = NoteIndex(a.answeredNote);
        if (asked >= 0 && answered >= 0)
            ++matrix[static_cast<std::size_t>(asked)][static_cast<std::size_t>(answered)];
    }
    return matrix;
}

std::array<Tally, NOTE_COUNT> AccuracyByNote(const ConfusionMatrix& confusion)
{
    std::array<Tally, NOTE_COUNT> tallies{};
    for (std::size_t asked = 0; asked < NOTE_COUNT; ++asked) {
        for (std::size_t answered = 0; answered < NOTE_COUNT; ++answered)
            tallies[asked].total += confusion[asked][answered];
        tallies[asked].right = confusion[asked][asked];
    }
    return tallies;
}

Tally PitchlessTally(std::span<const Answer> answers)
{
    Tally tally;
    for (const Answer& a : answers) {
        if (!OnPitchlessProgram(a))
            continue;
        ++tally.total;
        if (a.Correct())
            ++tally.right;
    }
    return tally;
}

std::array<Tally, NOTE_COUNT> AccuracyByNote(std::span<const Answer> answers)
{
    return AccuracyByNote(Confusion(answers));
}

std::optional<double> MeanAbsoluteError(const ConfusionMatrix& confusion)
{
    std::int64_t count = 0;
    std::int64_t sum = 0;
    for (int asked = 0; asked < NOTE_COUNT; ++asked) {
        for (int answered = 0; answered < NOTE_COUNT; ++answered) {
            const std::int64_t n = confusion[static_cast<std::size_t>(asked)][static_cast<std::size_t>(answered)];
            count += n;
            sum += n * std::abs(answered - asked);
        }
    }
    if (count == 0)
        return std::nullopt;
    return static_cast<double>(sum) / static_cast<double>(count);
}

std::optional<double> MeanAbsoluteError(std::span<const Answer> answers)
{
    return MeanAbsoluteError(Confusion(answers));
}

Tally Overall(const ConfusionMatrix& confusion)
{
    Tally overall;
    for (const Tally& t : AccuracyByNote(confusion)) {
        overall.right += t.right;
        overall.total += t.total;
    }
    return overall;
}

std::optional<double> Median(std::vector<std::int64_t> values)
{
    if (values.empty())
        return std::nullopt;
    const std::size_t middle = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle), values.end());
    const double upper = static_cast<double>(values[middle]);
    if (values.size() % 2 == 1)
        return upper;
    const double lower =
        static_cast<double>(*std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle)));
    return (lower + upper) / 2.0;
}

std::optional<double> MedianAnswerMs(std::span<const Answer> answers)
{
    std::vector<std::int64_t> times;
    times.reserve(answers.size());
    for (const Answer& a : answers) {
        if (a.answerMs)
            times.push_back(*a.answerMs);
    }
    return Median(std::move(times));
}

namespace {
template <typename Entry, typename Key>
std::vector<Entry> TallyBy(std::span<const Answer> answers, Key key)
{
    std::map<std::int32_t, Tally> byKey;
    for (const Answer& a : answers) {
        Tally& t = byKey[key(a)];
        ++t.total;
        if (a.Correct())
            ++t.right;
    }
    std::vector<Entry> entries;
    entries.reserve(byKey.size());
    for (const auto& [k, t] : byKey)
        entries.push_back(Entry{k, t});
    return entries;
}
}  // namespace

std::vector<DayTally> AccuracyByDay(std::span<const Answer> answers)
{
    return TallyBy<DayTally>(answers, [](const Answer& a) { return a.LocalDay(); });
}

std::vector<ProgramTally> AccuracyByProgram(std::span<const Answer> answers)
{
    return TallyBy<ProgramTally>(answers, [](const Answer& a) { return a.questionProgram; });
}

Tally AccuracyOnFirstKey(std::span<const Answer> answers)
{
    Tally tally;
    for (const Answer& a : answers) {
        if (!a.OnFirstKey())
            continue;
        ++tally.total;
        if (a.Correct())
            ++tally.right;
    }
    return tally;
}

ProgressSummary Summarize(std::span<const Answer> all)
{
    // The game's figures count the game's answers only, not a trainer's trials.
    std::vector<Answer> game;
    std::copy_if(all.begin(), all.end(), std::back_inserter(game),
                 [](const Answer& a) { return a.mode == TrialMode::Game; });
    const std::span<const Answer> answers(game);
    ProgressSummary summary;
    summary.answers = static_cast<std::int64_t>(answers.size());
    summary.confusion = Confusion(answers);
    summary.pitchless = PitchlessTally(answers);
    summary.days = AccuracyByDay(answers);
    summary.programs = AccuracyByProgram(answers);
    summary.medianAnswerMs = MedianAnswerMs(answers);
    summary.onFirstKey = AccuracyOnFirstKey(answers);
    return summary;
}
