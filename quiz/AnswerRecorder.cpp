#include "AnswerRecorder.h"

#include "QuizState.h"

void AnswerRecorder::QuestionStarted()
{
    EndQuestion();
    m_firstPlaySteadyMs.reset();
    m_plays = 0;
    m_keysSounded = 0;
}

void AnswerRecorder::EndQuestion()
{
    if (!m_answered)
        return;
    m_answered = false;
    for (const auto& entry : m_listeners)
        entry.second(m_answers.back(), AnswerEvent::Ended);
}

void AnswerRecorder::Played(const Moment& now)
{
    if (!m_firstPlaySteadyMs)
        m_firstPlaySteadyMs = now.steadyMs;
    ++m_plays;
}

void AnswerRecorder::KeySounded()
{
    ++m_keysSounded;
}

std::span<const Answer> AnswerRecorder::EndedAnswers() const
{
    return std::span<const Answer>(m_answers).first(m_answers.size() - (m_answered ? 1 : 0));
}

void AnswerRecorder::Judged(const QuizState& quiz, const Moment& now)
{
    if (!quiz.Judge())
        return;
    if (m_answered) {
        Answer& last = m_answers.back();
        ++last.judgeCount;
        for (const auto& entry : m_listeners)
            entry.second(last, AnswerEvent::JudgedAgain);
        return;
    }
    Answer answer;
    answer.questionNote = quiz.m_nQuestionNote;
    answer.answeredNote = quiz.m_nSelectedNote;
    answer.questionProgram = quiz.m_nQuestionProgram;
    answer.keyboardProgram = quiz.m_nKeyboardProgram;
    answer.judgeCount = 1;
    answer.keysSounded = m_keysSounded;
    answer.playsBeforeJudge = m_plays;
    if (m_firstPlaySteadyMs)
        answer.answerMs = now.steadyMs - *m_firstPlaySteadyMs;
    answer.utcMs = now.utcMs;
    answer.utcOffsetMinutes = now.utcOffsetMinutes;
    m_answers.push_back(answer);
    m_answered = true;
    for (const auto& entry : m_listeners)
        entry.second(m_answers.back(), AnswerEvent::Made);
}

int AnswerRecorder::Subscribe(Listener listener)
{
    m_listeners.emplace_back(m_nextListener, std::move(listener));
    return m_nextListener++;
}

void AnswerRecorder::Unsubscribe(int id)
{
    std::erase_if(m_listeners, [id](const auto& entry) { return entry.first == id; });
}
