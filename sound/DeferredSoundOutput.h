#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "PendingPrograms.h"
#include "SoundOutput.h"

// The game's sound output while the engine is made on a thread of its own, and after: until the
// engine is there, each channel's last program change and the programs to keep ready are kept for
// it and notes and feedback sounds are dropped (nothing could sound them yet); then every call goes
// straight to the engine. The dialog's thread never waits for the engine's libraries to load.
class DeferredSoundOutput final : public SoundOutput {
public:
    // Makes the engine, on the loading thread; returns none when there is no engine to be had
    // (it reports why itself).
    using EngineMaker = std::function<std::unique_ptr<SoundOutput>()>;

    explicit DeferredSoundOutput(EngineMaker maker);
    ~DeferredSoundOutput() override;
    DeferredSoundOutput(const DeferredSoundOutput&) = delete;
    DeferredSoundOutput& operator=(const DeferredSoundOutput&) = delete;

    // Starts making the engine; only the first call does anything.
    void StartLoading();
    // Waits until the engine has been made or found missing; whether there is one.
    bool WaitUntilLoaded();

    void Open() override;
    void ShortMsg(std::uint32_t message) override;
    void Close() override;
    void PlayFeedback(int soundId) override;
    void PreloadProgram(std::int32_t program) override;
    void NoteLength(std::uint8_t note, std::int32_t milliseconds) override;
    // Starting while the engine is made, None when there is none; then the engine's own. Read
    // without the lock, which the loading thread holds while it opens the engine.
    SoundStatus Status() const override;
    std::uint64_t NoteOnsSent() const override;
    NoteOnset LatestOnset() const override;
    std::uint64_t FeedbackSent() const override;
    NoteOnset LatestFeedbackOnset() const override;

private:
    void Adopt(std::unique_ptr<SoundOutput> engine);

    EngineMaker m_maker;
    std::thread m_loader;
    std::mutex m_mutex;
    std::unique_ptr<SoundOutput> m_engine;
    // The engine once it is open and takes the calls; whether the making is over.
    std::atomic<const SoundOutput*> m_open{nullptr};
    std::atomic<bool> m_made{false};
    bool m_opened = false;
    PendingPrograms m_pendingPrograms;
    // The last READY_PROGRAMS hints, oldest first: the engine would push older ones out at once.
    std::vector<std::int32_t> m_preload;
};
