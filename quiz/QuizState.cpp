#include "QuizState.h"

#include <cstdlib>

#include "InstrumentCatalogue.h"

namespace {
constexpr std::uint8_t LOWEST_NOTE = 60;

std::int32_t DrawProgram()
{
    return std::rand() % InstrumentCatalogue::PROGRAM_COUNT;
}
}  // namespace

CQuizState::CQuizState(Clock clock) : m_clock(std::move(clock))
{
    for (int i = 0; i < KEY_COUNT; ++i)
        m_noteTable[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(LOWEST_NOTE + i);
}

void CQuizState::Seed()
{
    std::srand(static_cast<unsigned>(m_clock()));
}

void CQuizState::DrawQuestionNote()
{
    m_nQuestionNote = m_noteTable[static_cast<std::size_t>(std::rand() % KEY_COUNT)];
}

void CQuizState::TakeQuestionProgram(int questionListIndex)
{
    const auto entry = InstrumentCatalogue::QuestionListEntry(questionListIndex);
    if (entry.random)
        m_nQuestionProgram = DrawProgram();
    else if (entry.program)
        m_nQuestionProgram = *entry.program;
}

void CQuizState::Start()
{
    Seed();
    DrawQuestionNote();
    m_nQuestionProgram = DrawProgram();
}

void CQuizState::NewQuestion(int questionListIndex)
{
    Seed();
    DrawQuestionNote();
    TakeQuestionProgram(questionListIndex);
    m_nSelectedNote = NO_NOTE;
}

void CQuizState::NewQuestion(int questionListIndex, const NoteWeights& weights)
{
    Seed();
    m_nQuestionNote = m_noteTable[static_cast<std::size_t>(DrawWeighted(weights, std::rand()))];
    TakeQuestionProgram(questionListIndex);
    m_nSelectedNote = NO_NOTE;
}

void CQuizState::QuestionInstrumentChosen(int questionListIndex)
{
    if (InstrumentCatalogue::QuestionListEntry(questionListIndex).random)
        Seed();
    TakeQuestionProgram(questionListIndex);
}

void CQuizState::KeyboardInstrumentChosen(int keyboardListIndex)
{
    if (const auto program = InstrumentCatalogue::ProgramOfKeyboardIndex(keyboardListIndex))
        m_nKeyboardProgram = *program;
}

void CQuizState::KeyPicked(KeyHit hit)
{
    m_nSelectedNote = NO_NOTE;
    if (hit.key && *hit.key >= 0 && *hit.key < KEY_COUNT)
        m_nSelectedNote = m_noteTable[static_cast<std::size_t>(*hit.key)];
}

std::optional<Verdict> CQuizState::Judge() const
{
    if (m_nSelectedNote == NO_NOTE)
        return std::nullopt;
    if (m_nSelectedNote == m_nQuestionNote)
        return Verdict::Correct;
    return m_nSelectedNote < m_nQuestionNote ? Verdict::Higher : Verdict::Lower;
}
