#include "DeferredSoundOutput.h"

#include <algorithm>

DeferredSoundOutput::DeferredSoundOutput(EngineMaker maker) : m_maker(std::move(maker)) {}

DeferredSoundOutput::~DeferredSoundOutput()
{
    Close();
}

void DeferredSoundOutput::StartLoading()
{
    if (m_loader.joinable() || !m_maker)
        return;
    m_loader = std::thread([this] {
        Adopt(m_maker());
        m_made = true;
    });
}

bool DeferredSoundOutput::WaitUntilLoaded()
{
    if (m_loader.joinable())
        m_loader.join();
    std::lock_guard lock(m_mutex);
    return m_engine != nullptr;
}

// Runs on the loading thread; the dialog's calls wait on the lock meanwhile, so the engine takes
// every call from one thread at a time, in order.
void DeferredSoundOutput::Adopt(std::unique_ptr<SoundOutput> engine)
{
    if (!engine)
        return;
    std::lock_guard lock(m_mutex);
    m_engine = std::move(engine);
    if (!m_opened)
        return;
    m_engine->Open();
    for (std::int32_t program : m_preload)
        m_engine->PreloadProgram(program);
    m_pendingPrograms.HandOn([this](const ShortMessage& m) { m_engine->ShortMsg(m.Packed()); });
    m_preload.clear();
    m_open = m_engine.get();
}

void DeferredSoundOutput::Open()
{
    std::lock_guard lock(m_mutex);
    if (m_opened)
        return;
    m_opened = true;
    if (m_engine) {
        m_engine->Open();
        m_open = m_engine.get();
    }
}

void DeferredSoundOutput::ShortMsg(std::uint32_t message)
{
    std::lock_guard lock(m_mutex);
    if (!m_opened)
        return;
    if (m_engine) {
        m_engine->ShortMsg(message);
        return;
    }
    m_pendingPrograms.Keep(ShortMessage::Decode(message));
}

void DeferredSoundOutput::Close()
{
    // Making the engine is bounded (loading a library, making an object that opens nothing yet).
    if (m_loader.joinable())
        m_loader.join();
    std::lock_guard lock(m_mutex);
    if (!m_opened)
        return;
    m_opened = false;
    m_open = nullptr;
    if (m_engine)
        m_engine->Close();
    m_pendingPrograms.Clear();
    m_preload.clear();
}

void DeferredSoundOutput::PlayFeedback(int soundId)
{
    std::lock_guard lock(m_mutex);
    if (m_opened && m_engine)
        m_engine->PlayFeedback(soundId);
}

void DeferredSoundOutput::PreloadProgram(std::int32_t program)
{
    std::lock_guard lock(m_mutex);
    if (!m_opened)
        return;
    if (m_engine) {
        m_engine->PreloadProgram(program);
        return;
    }
    std::erase(m_preload, program);
    m_preload.push_back(program);
    if (m_preload.size() > READY_PROGRAMS)
        m_preload.erase(m_preload.begin());
}

void DeferredSoundOutput::NoteLength(std::uint8_t note, std::int32_t milliseconds)
{
    std::lock_guard lock(m_mutex);
    if (m_opened && m_engine)
        m_engine->NoteLength(note, milliseconds);
}

SoundStatus DeferredSoundOutput::Status() const
{
    if (const SoundOutput* engine = m_open.load())
        return engine->Status();
    return m_made || !m_maker ? SoundStatus::None : SoundStatus::Starting;
}

std::uint64_t DeferredSoundOutput::NoteOnsSent() const
{
    const SoundOutput* engine = m_open.load();
    return engine ? engine->NoteOnsSent() : 0;
}

NoteOnset DeferredSoundOutput::LatestOnset() const
{
    const SoundOutput* engine = m_open.load();
    return engine ? engine->LatestOnset() : NoteOnset{};
}

std::uint64_t DeferredSoundOutput::FeedbackSent() const
{
    const SoundOutput* engine = m_open.load();
    return engine ? engine->FeedbackSent() : 0;
}

NoteOnset DeferredSoundOutput::LatestFeedbackOnset() const
{
    const SoundOutput* engine = m_open.load();
    return engine ? engine->LatestFeedbackOnset() : NoteOnset{};
}
