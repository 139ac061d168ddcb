#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>

#include "KeyHit.h"
#include "Verdict.h"
#include "WeakNotes.h"

// m_nSelectedNote when no key is picked.
constexpr std::uint8_t NO_NOTE = 255;

// What the game knows at any moment (the hidden question, the picked note, the two instrument
// programs) and the rules that change it. Draws use the C library's generator, seeded from a
// clock in whole seconds, so two draws within the same second repeat each other.
class QuizState {
public:
    using Clock = std::function<std::time_t()>;

    static constexpr int KEY_COUNT = 13;

    explicit QuizState(Clock clock = [] { return std::time(nullptr); });

    // Dialog initialisation: seed, draw the question note, draw a random question program.
    void Start();
    // Change: seed, draw the question note, take the question program from the question
    // list's selected index, clear the picked note.
    void NewQuestion(int questionListIndex);
    // Change with the weak-notes drill on: as above, but the note is drawn by `weights`.
    void NewQuestion(int questionListIndex, const NoteWeights& weights);
    // A new selection in the question-instrument list; the hidden note stays.
    void QuestionInstrumentChosen(int questionListIndex);
    // A new selection in the keyboard-instrument list.
    void KeyboardInstrumentChosen(int keyboardListIndex);
    // A click on the keyboard picture: the hit key's note, or NO_NOTE when it hit none.
    void KeyPicked(KeyHit hit);
    // The note a key of the picture plays (the entry of m_noteTable), NO_NOTE for none.
    std::uint8_t NoteOfKey(KeyHit hit) const;
    // The key of the picture that plays `note`; none for a note outside m_noteTable.
    KeyHit KeyOfNote(std::uint8_t note) const;
    // The verdict on the picked note, or nothing when no key is picked. Changes no state.
    std::optional<Verdict> Judge() const;

    std::int32_t m_nQuestionProgram = 0;
    std::int32_t m_nKeyboardProgram = 0;
    std::uint8_t m_nQuestionNote = 0;
    std::uint8_t m_nSelectedNote = 0;
    std::array<std::uint8_t, KEY_COUNT> m_noteTable{};

private:
    void Seed();
    void DrawQuestionNote();
    // Sets the question program from a question-list index; an index that names no entry
    // (no selection) keeps the program in force.
    void TakeQuestionProgram(int questionListIndex);

    Clock m_clock;
};
