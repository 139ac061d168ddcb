#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <set>
#include <string>

#include "QuizState.h"

void PrintTo(const KeyHit& hit, std::ostream* os)
{
    if (hit.key)
        *os << "key " << *hit.key;
    else
        *os << "none";
}

namespace {

// A clock that stands still until the test moves it.
struct HeldClock {
    std::time_t now = 1'700'000'000;
    QuizState::Clock Fn()
    {
        return [this] { return now; };
    }
};

struct VerdictCase {
    std::uint8_t picked;
    std::uint8_t question;
    Verdict verdict;
};

void PrintTo(const VerdictCase& c, std::ostream* os)
{
    *os << "picked " << int{c.picked} << ", question " << int{c.question};
}

class JudgeTest : public testing::TestWithParam<VerdictCase> {};

TEST_P(JudgeTest, ComparesPickedWithQuestionAndRepeats)
{
    const auto c = GetParam();
    QuizState quiz;
    quiz.m_nQuestionNote = c.question;
    quiz.m_nSelectedNote = c.picked;
    EXPECT_EQ(quiz.Judge(), c.verdict);
    EXPECT_EQ(quiz.Judge(), c.verdict) << "judging again changes nothing";
    EXPECT_EQ(quiz.m_nQuestionNote, c.question);
    EXPECT_EQ(quiz.m_nSelectedNote, c.picked);
}

INSTANTIATE_TEST_SUITE_P(Verdicts, JudgeTest,
                         testing::Values(VerdictCase{72, 60, Verdict::Lower}, VerdictCase{60, 72, Verdict::Higher},
                                         VerdictCase{66, 66, Verdict::Correct}, VerdictCase{61, 60, Verdict::Lower},
                                         VerdictCase{71, 72, Verdict::Higher}),
                         [](const auto& info) {
                             return "Picked" + std::to_string(info.param.picked) + "Question" +
                                    std::to_string(info.param.question);
                         });

TEST(QuizState, VerdictTexts)
{
    EXPECT_EQ(VerdictText(Verdict::Correct), u"正解！");
    EXPECT_EQ(VerdictText(Verdict::Higher), u"もっと高音です");
    EXPECT_EQ(VerdictText(Verdict::Lower), u"もっと低音です");
}

TEST(QuizState, NoPickGivesNoVerdict)
{
    QuizState quiz;
    quiz.m_nQuestionNote = 60;
    quiz.m_nSelectedNote = NO_NOTE;
    EXPECT_FALSE(quiz.Judge().has_value());
}

TEST(QuizState, StartsZeroedWithTheNoteTable)
{
    QuizState quiz;
    EXPECT_EQ(quiz.m_nQuestionProgram, 0);
    EXPECT_EQ(quiz.m_nKeyboardProgram, 0);
    EXPECT_EQ(quiz.m_nQuestionNote, 0);
    EXPECT_EQ(quiz.m_nSelectedNote, 0) << "the picked note starts at 0, not NO_NOTE";
    for (int i = 0; i < QuizState::KEY_COUNT; ++i)
        EXPECT_EQ(quiz.m_noteTable[static_cast<std::size_t>(i)], 60 + i);
}

TEST(QuizState, DrawsNoteThenProgramFromOneSeed)
{
    HeldClock clock;
    QuizState quiz(clock.Fn());
    quiz.Start();
    std::srand(static_cast<unsigned>(clock.now));
    const int note = 60 + std::rand() % 13;
    const int program = std::rand() % 128;
    EXPECT_EQ(quiz.m_nQuestionNote, note);
    EXPECT_EQ(quiz.m_nQuestionProgram, program);

    quiz.m_nQuestionProgram = -5;
    quiz.NewQuestion(0);
    EXPECT_EQ(quiz.m_nQuestionNote, note) << "Change within the same second repeats the note";
    EXPECT_EQ(quiz.m_nQuestionProgram, program) << "and, with random, the program";
}

TEST(QuizState, EveryNoteAndBothProgramEndsOccurOverTime)
{
    HeldClock clock;
    QuizState quiz(clock.Fn());
    std::set<int> notes, programs;
    for (int s = 0; s < 20'000; ++s) {
        clock.now = 1'600'000'000 + s;
        quiz.Start();
        notes.insert(quiz.m_nQuestionNote);
        programs.insert(quiz.m_nQuestionProgram);
    }
    EXPECT_EQ(notes.size(), 13u);
    EXPECT_EQ(*notes.begin(), 60);
    EXPECT_EQ(*notes.rbegin(), 72);
    EXPECT_EQ(*programs.begin(), 0);
    EXPECT_EQ(*programs.rbegin(), 127);
}

TEST(QuizState, ChangeClearsThePickAndKeepsTheKeyboardProgram)
{
    HeldClock clock;
    QuizState quiz(clock.Fn());
    quiz.Start();
    quiz.KeyboardInstrumentChosen(40);
    quiz.KeyPicked(KeyHit::Key(3));
    ASSERT_EQ(quiz.m_nSelectedNote, 63);
    quiz.NewQuestion(1);
    EXPECT_EQ(quiz.m_nSelectedNote, NO_NOTE);
    EXPECT_FALSE(quiz.Judge().has_value());
    EXPECT_EQ(quiz.m_nKeyboardProgram, 40);
    EXPECT_EQ(quiz.m_nQuestionProgram, 0);
}

TEST(QuizState, RandomChoiceReseedsAndKeepsTheNote)
{
    HeldClock clock;
    QuizState quiz(clock.Fn());
    quiz.Start();
    const auto note = quiz.m_nQuestionNote;
    clock.now += 7;
    quiz.QuestionInstrumentChosen(0);
    std::srand(static_cast<unsigned>(clock.now));
    EXPECT_EQ(quiz.m_nQuestionProgram, std::rand() % 128) << "the first draw after a fresh seed";
    EXPECT_EQ(quiz.m_nQuestionNote, note);
    quiz.QuestionInstrumentChosen(57);
    EXPECT_EQ(quiz.m_nQuestionProgram, 56);
    EXPECT_EQ(quiz.m_nQuestionNote, note);
}

struct ListCase {
    const char* name;
    bool questionList;
    int index;
    int program;  // expected; the program in force before is 99
};

void PrintTo(const ListCase& c, std::ostream* os)
{
    *os << c.name;
}

class ListIndexTest : public testing::TestWithParam<ListCase> {};

TEST_P(ListIndexTest, MapsToAProgramOrKeepsTheOneInForce)
{
    const auto c = GetParam();
    for (bool viaChange : {false, true}) {
        if (viaChange && !c.questionList)
            continue;
        QuizState quiz;
        quiz.m_nQuestionProgram = 99;
        quiz.m_nKeyboardProgram = 99;
        if (!c.questionList) {
            quiz.KeyboardInstrumentChosen(c.index);
            EXPECT_EQ(quiz.m_nKeyboardProgram, c.program);
            EXPECT_EQ(quiz.m_nQuestionProgram, 99);
        } else {
            viaChange ? quiz.NewQuestion(c.index) : quiz.QuestionInstrumentChosen(c.index);
            EXPECT_EQ(quiz.m_nQuestionProgram, c.program) << (viaChange ? "Change" : "list choice");
            EXPECT_EQ(quiz.m_nKeyboardProgram, 99);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Lists, ListIndexTest,
                         testing::Values(ListCase{"question_1", true, 1, 0}, ListCase{"question_41", true, 41, 40},
                                         ListCase{"question_128", true, 128, 127},
                                         ListCase{"question_none", true, -1, 99},
                                         ListCase{"question_past_end", true, 129, 99},
                                         ListCase{"keyboard_0", false, 0, 0}, ListCase{"keyboard_127", false, 127, 127},
                                         ListCase{"keyboard_none", false, -1, 99},
                                         ListCase{"keyboard_past_end", false, 128, 99}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(QuizState, NoSelectionNeverYieldsAProgramOutsideTheRange)
{
    HeldClock clock;
    QuizState quiz(clock.Fn());
    quiz.Start();
    for (int index : {-1, -2, 129, 1000, INT32_MIN, INT32_MAX}) {
        quiz.QuestionInstrumentChosen(index);
        quiz.NewQuestion(index);
        quiz.KeyboardInstrumentChosen(index);
        EXPECT_GE(quiz.m_nQuestionProgram, 0);
        EXPECT_LE(quiz.m_nQuestionProgram, 127);
        EXPECT_GE(quiz.m_nKeyboardProgram, 0);
        EXPECT_LE(quiz.m_nKeyboardProgram, 127);
    }
}

TEST(QuizState, KeyPickedRecordsTheTableEntryOrNoNote)
{
    QuizState quiz;
    quiz.KeyPicked(KeyHit::Key(0));
    EXPECT_EQ(quiz.m_nSelectedNote, 60);
    quiz.KeyPicked(KeyHit::Key(12));
    EXPECT_EQ(quiz.m_nSelectedNote, 72);
    quiz.KeyPicked(KeyHit::None());
    EXPECT_EQ(quiz.m_nSelectedNote, NO_NOTE) << "a miss replaces an earlier pick";
    quiz.KeyPicked(KeyHit::Key(13));
    EXPECT_EQ(quiz.m_nSelectedNote, NO_NOTE);
}

// Notes and keys, both ways: the table's ends, its neighbours outside, and the NO_NOTE value itself.
struct NoteKeyCase {
    const char* name;
    std::uint8_t note;
    std::optional<int> key;
};

void PrintTo(const NoteKeyCase& c, std::ostream* os)
{
    *os << c.name;
}

class NoteKeyTest : public testing::TestWithParam<NoteKeyCase> {};

TEST_P(NoteKeyTest, LookupsAgreeWithTheNoteTable)
{
    const QuizState quiz;
    const auto& c = GetParam();
    const KeyHit hit = c.key ? KeyHit::Key(*c.key) : KeyHit::None();
    EXPECT_EQ(quiz.KeyOfNote(c.note), hit);
    if (c.key) {
        EXPECT_EQ(quiz.NoteOfKey(hit), c.note);
    }
}

INSTANTIATE_TEST_SUITE_P(Notes, NoteKeyTest,
                         testing::Values(NoteKeyCase{"LowC", 60, 0}, NoteKeyCase{"CSharp", 61, 1},
                                         NoteKeyCase{"B", 71, 11}, NoteKeyCase{"HighC", 72, 12},
                                         NoteKeyCase{"BelowTheTable", 59, std::nullopt},
                                         NoteKeyCase{"AboveTheTable", 73, std::nullopt},
                                         NoteKeyCase{"Zero", 0, std::nullopt},
                                         NoteKeyCase{"NoNote", NO_NOTE, std::nullopt}),
                         [](const testing::TestParamInfo<NoteKeyCase>& info) { return info.param.name; });

TEST(QuizState, NoteOfNoKeyOrAKeyOutsideTheTableIsNoNote)
{
    const QuizState quiz;
    EXPECT_EQ(quiz.NoteOfKey(KeyHit::None()), NO_NOTE);
    EXPECT_EQ(quiz.NoteOfKey(KeyHit::Key(-1)), NO_NOTE);
    EXPECT_EQ(quiz.NoteOfKey(KeyHit::Key(13)), NO_NOTE);
}

}  // namespace
