// Who holds which note: each case is a script of the dialog's calls and what each one answers.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "KeyHolds.h"

namespace {

struct Step {
    std::string call;      // the call and its arguments, as "name arg..."
    std::string expected;  // what it answers
};

struct HoldCase {
    const char* name;
    std::vector<Step> steps;
};

void PrintTo(const HoldCase& c, std::ostream* os)
{
    *os << c.name;
}

std::string Notes(const std::vector<std::uint8_t>& notes)
{
    std::string text;
    for (const auto note : notes)
        text += (text.empty() ? "" : " ") + std::to_string(note);
    return text.empty() ? "none" : text;
}

std::string Note(std::uint8_t note)
{
    return note == NO_NOTE ? "none" : std::to_string(note);
}

std::string Text(KeyHolds::Ending ending)
{
    switch (ending) {
    case KeyHolds::Ending::NotHeld:
        return "not held";
    case KeyHolds::Ending::StillHeld:
        return "still held";
    case KeyHolds::Ending::Last:
        return "last";
    }
    return "?";
}

std::string Text(KeyHolds::MidiPress press)
{
    switch (press) {
    case KeyHolds::MidiPress::OutOfRange:
        return "out of range";
    case KeyHolds::MidiPress::First:
        return "first";
    case KeyHolds::MidiPress::Again:
        return "again";
    }
    return "?";
}

// Runs one call of a script on `holds`; "press N xK" presses K times.
std::string Call(KeyHolds& holds, const std::string& call)
{
    std::istringstream in(call);
    std::string name;
    int a = 0;
    std::uint64_t b = 0;
    in >> name >> a;
    const auto note = static_cast<std::uint8_t>(a);
    if (name == "press" || name == "release") {
        std::string times = "x1";
        in >> times;
        std::string answer;
        for (int i = std::stoi(times.substr(1)); i > 0; --i)
            answer = name == "press" ? (holds.Press(note) ? "held" : "refused") : Text(holds.Release(note));
        return answer;
    }
    if (name == "held")
        return Notes(holds.HeldNotes());
    if (name == "pointer") {
        holds.PointerPressed(note);
        return "";
    }
    if (name == "take-pointer")
        return Note(holds.TakePointerNote());
    if (name == "letter-down" || name == "letter-repeat") {
        in >> b;
        if (!holds.LetterStarts(a, b, name == "letter-repeat"))
            return "ignored";
        // The dialog's answer to a letter that starts: it plays the key's note.
        holds.LetterPressed(a, static_cast<std::uint8_t>(60 + a));
        return "starts";
    }
    if (name == "letter-up") {
        in >> b;
        holds.LetterReleased(a, b);
        return "";
    }
    if (name == "settle")
        return Note(holds.LetterReleaseSettled(a));
    if (name == "take-letters")
        return Notes(holds.TakeLetterNotes());
    if (name == "midi-down")
        return Text(holds.MidiDown(note));
    if (name == "midi-up")
        return holds.MidiUp(note) ? "was held" : "not held";
    if (name == "take-midi")
        return Notes(holds.TakeMidiNotes());
    ADD_FAILURE() << "unknown call " << call;
    return "";
}

class KeyHoldsTest : public testing::TestWithParam<HoldCase> {};

TEST_P(KeyHoldsTest, AnswersEachCallOfTheScript)
{
    KeyHolds holds;
    for (const auto& step : GetParam().steps)
        EXPECT_EQ(Call(holds, step.call), step.expected) << step.call;
}

INSTANTIATE_TEST_SUITE_P(
    Counts, KeyHoldsTest,
    testing::Values(HoldCase{"OnePressOneRelease",
                             {{"press 60", "held"}, {"held", "60"}, {"release 60", "last"}, {"held", "none"}}},
                    HoldCase{"TwoHoldsOfOneNote",
                             {{"press 64", "held"},
                              {"press 64", "held"},
                              {"release 64", "still held"},
                              {"release 64", "last"},
                              {"release 64", "not held"}}},
                    HoldCase{"ReleaseWithoutPress", {{"release 60", "not held"}, {"held", "none"}}},
                    HoldCase{"MidiRangeEnds",
                             {{"press 0", "held"},
                              {"press 127", "held"},
                              {"press 128", "refused"},
                              {"release 128", "not held"},
                              {"held", "0 127"}}},
                    // The count stays at its top instead of wrapping round to none held.
                    HoldCase{"CountStopsAtItsTop",
                             {{"press 70 x300", "held"}, {"release 70 x254", "still held"}, {"release 70", "last"}}}),
    [](const testing::TestParamInfo<HoldCase>& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    Pointer, KeyHoldsTest,
    testing::Values(HoldCase{
        "HoldsOneNoteUntilTaken",
        {{"take-pointer", "none"}, {"pointer 62", ""}, {"take-pointer", "62"}, {"take-pointer", "none"}}}),
    [](const testing::TestParamInfo<HoldCase>& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    Letters, KeyHoldsTest,
    testing::Values(HoldCase{"ReleaseEndsItsNoteOnceSettled",
                             {{"letter-down 0 100", "starts"},
                              {"letter-up 0 200", ""},
                              {"settle 0", "60"},
                              {"settle 0", "none"},
                              {"letter-down 0 300", "starts"}}},
                    HoldCase{
                        "MarkedRepeatStartsNothing",
                        {{"letter-down 2 100", "starts"}, {"letter-repeat 2 130", "ignored"}, {"take-letters", "62"}}},
                    // A repeat sent as a release and a press at the same moment takes the release back.
                    HoldCase{"UnmarkedRepeatTakesTheReleaseBack",
                             {{"letter-down 4 100", "starts"},
                              {"letter-up 4 200", ""},
                              {"letter-down 4 200", "ignored"},
                              {"settle 4", "none"},
                              {"letter-up 4 300", ""},
                              {"settle 4", "64"}}},
                    // A press at another moment before the release settled: the letter still holds its note.
                    HoldCase{"QuickPressWhileTheNoteSounds",
                             {{"letter-down 5 100", "starts"},
                              {"letter-up 5 200", ""},
                              {"letter-down 5 205", "ignored"},
                              {"settle 5", "none"},
                              {"take-letters", "65"}}},
                    // A marked repeat leaves the release in place.
                    HoldCase{"MarkedRepeatAfterARelease",
                             {{"letter-down 7 100", "starts"},
                              {"letter-up 7 200", ""},
                              {"letter-repeat 7 200", "ignored"},
                              {"settle 7", "67"}}},
                    // Their releases that had not settled end nothing afterwards.
                    HoldCase{"EveryLetterEndsAtOnce",
                             {{"letter-down 0 100", "starts"},
                              {"letter-down 12 110", "starts"},
                              {"letter-up 12 200", ""},
                              {"take-letters", "60 72"},
                              {"settle 12", "none"},
                              {"take-letters", "none"},
                              {"letter-down 12 300", "starts"}}},
                    HoldCase{"LettersApart",
                             {{"letter-down 1 100", "starts"},
                              {"letter-down 3 100", "starts"},
                              {"letter-up 1 200", ""},
                              {"settle 3", "none"},
                              {"settle 1", "61"},
                              {"take-letters", "63"}}}),
    [](const testing::TestParamInfo<HoldCase>& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(Midi, KeyHoldsTest,
                         testing::Values(HoldCase{"StruckAgainStillOneHold",
                                                  {{"midi-down 60", "first"},
                                                   {"midi-down 60", "again"},
                                                   {"midi-up 60", "was held"},
                                                   {"midi-up 60", "not held"}}},
                                         HoldCase{"OutOfRange",
                                                  {{"midi-down 128", "out of range"}, {"midi-up 255", "not held"}}},
                                         HoldCase{"EveryKeyEndsAtOnce",
                                                  {{"midi-down 90", "first"},
                                                   {"midi-down 30", "first"},
                                                   {"take-midi", "30 90"},
                                                   {"midi-up 30", "not held"},
                                                   {"take-midi", "none"},
                                                   {"midi-down 30", "first"}}}),
                         [](const testing::TestParamInfo<HoldCase>& info) { return info.param.name; });

}  // namespace
