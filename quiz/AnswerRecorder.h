#pragma once

#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "Answer.h"

class QuizState;

// What a listener hears of a question's answer.
enum class AnswerEvent {
    Made,         // the first Judge: the question is still open
    JudgedAgain,  // a later Judge of the same open question, its count raised
    Ended,        // the question ended (Change, or the game's end): the answer is final
};

// Turns the dialog's events into answers, beside the quiz state and without changing it: a
// question runs from the start (or a Change) to the next Change, and its first Judge is its answer.
// The dialog tells it what happens; it scores nothing the dialog shows.
class AnswerRecorder {
public:
    using Listener = std::function<void(const Answer& answer, AnswerEvent event)>;

    // A new question begins: at the game's start and at each Change. Ends the one before.
    void QuestionStarted();
    // The open question ends: at a Change, before the next question is drawn, and at the game's
    // end. Its answer, if it has one, goes to the listeners as Ended, once.
    void EndQuestion();
    // The question sounds (Play); only the first Play of a question starts its answer time.
    void Played(const Moment& now);
    // A key sounds (the picture's, a letter's or a MIDI keyboard's).
    void KeySounded();
    // A Judge with a verdict (a key is picked): the first of the question makes its answer from
    // the quiz state, later ones only raise its count.
    void Judged(const QuizState& quiz, const Moment& now);

    // Returns the id Unsubscribe takes; a listener that goes away before the recorder unsubscribes.
    int Subscribe(Listener listener);
    void Unsubscribe(int id);
    // The answers of this run, oldest first, the open question's included.
    const std::vector<Answer>& Answers() const { return m_answers; }
    // The answers of the questions that ended, oldest first: every figure is made from these, so
    // none changes while a question is open.
    std::span<const Answer> EndedAnswers() const;

private:
    std::vector<Answer> m_answers;
    std::vector<std::pair<int, Listener>> m_listeners;
    int m_nextListener = 0;
    std::optional<std::int64_t> m_firstPlaySteadyMs;
    std::int32_t m_plays = 0;        // this question's Plays so far
    std::int32_t m_keysSounded = 0;  // this question's keys sounded so far
    bool m_answered = false;         // the open question has its answer (the last in m_answers)
};
