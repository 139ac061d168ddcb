#include <gtest/gtest.h>

#include <vector>

#include "AnswerRecorder.h"
#include "QuizState.h"

namespace {

Moment At(std::int64_t steadyMs, std::int64_t utcMs = 1'800'000'000'000, std::int32_t offset = 540)
{
    return {utcMs, offset, steadyMs};
}

class AnswerRecorderTest : public testing::Test {
protected:
    void SetUp() override
    {
        quiz.m_nQuestionNote = 64;
        quiz.m_nQuestionProgram = 40;
        quiz.m_nKeyboardProgram = 1;
        recorder.Subscribe([this](const Answer& a, AnswerEvent event) { heard.push_back({a, event}); });
        recorder.QuestionStarted();
    }

    void Pick(int note) { quiz.m_nSelectedNote = static_cast<std::uint8_t>(note); }

    QuizState quiz;
    AnswerRecorder recorder;
    struct Heard {
        Answer answer;
        AnswerEvent event;
    };
    std::vector<Heard> heard;
};

TEST_F(AnswerRecorderTest, FirstJudgeIsTheAnswer)
{
    recorder.Played(At(1000));
    recorder.Played(At(3000));  // a second Play does not restart the time
    Pick(66);
    recorder.Judged(quiz, At(5500, 1'800'000'004'500, -300));
    Pick(64);
    recorder.Judged(quiz, At(7000));
    recorder.Judged(quiz, At(8000));

    ASSERT_EQ(recorder.Answers().size(), 1u);
    const Answer& a = recorder.Answers()[0];
    EXPECT_EQ(a.questionNote, 64);
    EXPECT_EQ(a.answeredNote, 66) << "later Judges do not change the answer";
    EXPECT_EQ(a.questionProgram, 40);
    EXPECT_EQ(a.keyboardProgram, 1);
    EXPECT_FALSE(a.Correct());
    EXPECT_EQ(a.ErrorSemitones(), 2);
    EXPECT_EQ(a.judgeCount, 3);
    EXPECT_EQ(a.answerMs, 4500) << "from the first Play to the first Judge";
    EXPECT_EQ(a.utcMs, 1'800'000'004'500);
    EXPECT_EQ(a.utcOffsetMinutes, -300);

    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0].event, AnswerEvent::Made);
    EXPECT_EQ(heard[0].answer.judgeCount, 1);
    EXPECT_EQ(heard[2].event, AnswerEvent::JudgedAgain);
    EXPECT_EQ(heard[2].answer.judgeCount, 3);
}

// A matcher sounds keys until one matches the question; the answer says how many it tried.
TEST_F(AnswerRecorderTest, KeysAndPlaysBeforeTheFirstJudgeAreCounted)
{
    recorder.KeySounded();  // before any Play
    recorder.Played(At(0));
    recorder.KeySounded();
    recorder.KeySounded();
    recorder.Played(At(10));
    Pick(64);
    recorder.Judged(quiz, At(20));
    recorder.KeySounded();  // after the first Judge: not this answer's
    recorder.Played(At(30));
    recorder.Judged(quiz, At(40));
    ASSERT_EQ(recorder.Answers().size(), 1u);
    EXPECT_EQ(recorder.Answers()[0].keysSounded, 3);
    EXPECT_EQ(recorder.Answers()[0].playsBeforeJudge, 2);
    EXPECT_FALSE(recorder.Answers()[0].OnFirstKey());

    recorder.QuestionStarted();
    recorder.KeySounded();
    recorder.Judged(quiz, At(50));
    EXPECT_EQ(recorder.Answers()[1].keysSounded, 1) << "counted afresh for each question";
    EXPECT_EQ(recorder.Answers()[1].playsBeforeJudge, 0);
    EXPECT_TRUE(recorder.Answers()[1].OnFirstKey());
}

TEST_F(AnswerRecorderTest, AnAnswerEndsWithItsQuestionOnce)
{
    Pick(64);
    recorder.Judged(quiz, At(0));
    EXPECT_TRUE(recorder.EndedAnswers().empty()) << "the question is open";
    recorder.Judged(quiz, At(1));
    recorder.EndQuestion();  // the Change, before the next question is drawn
    ASSERT_EQ(recorder.EndedAnswers().size(), 1u);
    recorder.QuestionStarted();
    recorder.EndQuestion();  // the game's end without an answer
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[2].event, AnswerEvent::Ended);
    EXPECT_EQ(heard[2].answer.judgeCount, 2) << "final, with every Judge";
    EXPECT_EQ(recorder.EndedAnswers().size(), 1u);
}

TEST_F(AnswerRecorderTest, JudgedWithoutPlayHasNoTime)
{
    Pick(64);
    recorder.Judged(quiz, At(5000));
    ASSERT_EQ(recorder.Answers().size(), 1u);
    EXPECT_FALSE(recorder.Answers()[0].answerMs.has_value());
    EXPECT_TRUE(recorder.Answers()[0].Correct());
}

TEST_F(AnswerRecorderTest, NoPickIsNoAnswer)
{
    recorder.Played(At(0));
    quiz.m_nSelectedNote = NO_NOTE;
    recorder.Judged(quiz, At(100));
    EXPECT_TRUE(recorder.Answers().empty());
    EXPECT_TRUE(heard.empty());
}

TEST_F(AnswerRecorderTest, AQuestionNeverJudgedLeavesNothingAndChangeStartsAfresh)
{
    recorder.Played(At(0));
    recorder.QuestionStarted();  // Change without a Judge: no answer, not a wrong one
    EXPECT_TRUE(recorder.Answers().empty());

    quiz.m_nQuestionNote = 70;
    Pick(70);
    recorder.Judged(quiz, At(900));
    EXPECT_FALSE(recorder.Answers()[0].answerMs.has_value()) << "the Play before the Change is not this question's";

    recorder.QuestionStarted();
    recorder.Played(At(1000));
    quiz.m_nQuestionNote = 60;
    Pick(61);
    recorder.Judged(quiz, At(1800));
    ASSERT_EQ(recorder.Answers().size(), 2u);
    EXPECT_EQ(recorder.Answers()[1].answerMs, 800);
    EXPECT_EQ(recorder.Answers()[1].judgeCount, 1);
    EXPECT_EQ(recorder.Answers()[0].judgeCount, 1);
}

TEST_F(AnswerRecorderTest, AListenerUnsubscribedHearsNoMore)
{
    int other = 0;
    const int id = recorder.Subscribe([&other](const Answer&, AnswerEvent) { ++other; });
    Pick(64);
    recorder.Judged(quiz, At(0));
    recorder.Unsubscribe(id);
    recorder.Judged(quiz, At(1));
    EXPECT_EQ(other, 1);
    EXPECT_EQ(heard.size(), 2u) << "the other listener still hears";
}

}  // namespace
