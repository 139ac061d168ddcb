#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "Answer.h"

class QuizState;

// Turns the dialog's events into answers, beside the quiz state and without changing it: a
// question runs from the start (or a Change) to the next Change, and its first Judge is its answer.
// The dialog tells it what happens; it scores nothing the dialog shows.
class AnswerRecorder {
public:
    // Called with each new answer (first == true) and again, with the count raised, for each
    // later Judge of the same question (first == false).
    using Listener = std::function<void(const Answer& answer, bool first)>;

    // A new question begins: at the game's start and at each Change.
    void QuestionStarted();
    // The question sounds (Play); only the first Play of a question starts its answer time.
    void Played(const Moment& now);
    // A Judge with a verdict (a key is picked): the first of the question makes its answer from
    // the quiz state, later ones only raise its count.
    void Judged(const QuizState& quiz, const Moment& now);

    // Returns the id Unsubscribe takes; a listener that goes away before the recorder unsubscribes.
    int Subscribe(Listener listener);
    void Unsubscribe(int id);
    // The answers of this run, oldest first.
    const std::vector<Answer>& Answers() const { return m_answers; }

private:
    std::vector<Answer> m_answers;
    std::vector<std::pair<int, Listener>> m_listeners;
    int m_nextListener = 0;
    std::optional<std::int64_t> m_firstPlaySteadyMs;
    bool m_answered = false;  // the current question already has its answer (the last in m_answers)
};
