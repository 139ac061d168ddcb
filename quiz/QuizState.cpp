#include "QuizState.h"

#include <algorithm>
#include <cstdlib>

#include "InstrumentCatalogue.h"

namespace {
constexpr std::uint8_t LOWEST_NOTE = 60;

std::int32_t DrawProgram()
{
    return std::rand() % InstrumentCatalogue::PROGRAM_COUNT;
}
}  // namespace

QuizState::QuizState(Clock clock) : m_clock(std::move(clock))
{
    for (int i = 0; i < KEY_COUNT; ++i)
        m_noteTable[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(LOWEST_NOTE + i);
}

void QuizState::Seed()
{
    std::srand(static_cast<unsigned>(m_clock()));
}

void QuizState::DrawQuestionNote()
{
    m_nQuestionNote = m_noteTable[static_cast<std::size_t>(std::rand() % KEY_COUNT)];
}

void QuizState::TakeQuestionProgram(int questionListIndex)
{
    const auto entry = InstrumentCatalogue::QuestionListEntry(questionListIndex);
    if (entry.random)
        m_nQuestionProgram = DrawProgram();
    else if (entry.program)
        m_nQuestionProgram = *entry.program;
}

void QuizState::Start()
{
    Seed();
    DrawQuestionNote();
    m_nQuestionProgram = DrawProgram();
}

void QuizState::NewQuestion(int questionListIndex)
{
    Seed();
    DrawQuestionNote();
    TakeQuestionProgram(questionListIndex);
    m_nSelectedNote = NO_NOTE;
}

void QuizState::NewQuestion(int questionListIndex, const NoteWeights& weights)
{
    Seed();
    m_nQuestionNote = m_noteTable[static_cast<std::size_t>(DrawWeighted(weights, std::rand()))];
    TakeQuestionProgram(questionListIndex);
    m_nSelectedNote = NO_NOTE;
}

void QuizState::QuestionInstrumentChosen(int questionListIndex)
{
    if (InstrumentCatalogue::QuestionListEntry(questionListIndex).random)
        Seed();
    TakeQuestionProgram(questionListIndex);
}

void QuizState::KeyboardInstrumentChosen(int keyboardListIndex)
{
    if (const auto program = InstrumentCatalogue::ProgramOfKeyboardIndex(keyboardListIndex))
        m_nKeyboardProgram = *program;
}

void QuizState::KeyPicked(KeyHit hit)
{
    m_nSelectedNote = NoteOfKey(hit);
}

std::uint8_t QuizState::NoteOfKey(KeyHit hit) const
{
    if (hit.key && *hit.key >= 0 && *hit.key < KEY_COUNT)
        return m_noteTable[static_cast<std::size_t>(*hit.key)];
    return NO_NOTE;
}

KeyHit QuizState::KeyOfNote(std::uint8_t note) const
{
    const auto* key = std::find(m_noteTable.begin(), m_noteTable.end(), note);
    if (key == m_noteTable.end())
        return KeyHit::None();
    return KeyHit::Key(static_cast<int>(key - m_noteTable.begin()));
}

std::optional<Verdict> QuizState::Judge() const
{
    if (m_nSelectedNote == NO_NOTE)
        return std::nullopt;
    if (m_nSelectedNote == m_nQuestionNote)
        return Verdict::Correct;
    return m_nSelectedNote < m_nQuestionNote ? Verdict::Higher : Verdict::Lower;
}
