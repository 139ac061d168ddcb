#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AudioOutput.h"
#include "ServerRetry.h"
#include "SoundOutput.h"

// The engine's outputs to try, in order, and the one that plays: the first that starts. A sound
// server that does not answer, goes away or is not there at all (and nothing else plays) is tried
// again on a back-off, and its stream plays once it answers; nothing sent before then sounds in it.
// Each of these is one line on stderr. Made and woken from the control thread, run by the worker.
class AudioOutputs {
public:
    using Factory = std::function<std::unique_ptr<AudioOutput>(const std::string& name, const AudioOutputSetup&)>;

    // Control thread, before the worker starts: makes the outputs `names` name, through `make`.
    void Make(const std::vector<std::string>& names, const AudioOutputSetup& setup, const Factory& make);
    // Worker: tries the outputs in order until one plays; with none, says so.
    void Start();
    // Worker: whether something takes what is sent: an output plays, or a server is waited for.
    bool Taking() const { return m_playing || m_retry.Waiting(); }
    // Worker, woken or due: notices a lost server (says so, stops its stream and hushes the renderer)
    // and tries a server waited for once it is due.
    void Watch();
    // Worker: whether a server is waited for, and how long until its next try.
    bool Waiting() const { return m_retry.Waiting(); }
    std::chrono::milliseconds Left() const;

    // Any thread, never blocks: whether an output plays, a server is waited for, or nothing plays
    // (Starting until the first output was tried).
    SoundStatus Status() const { return m_status.load(std::memory_order_acquire); }

    // Control thread, never blocks.
    void Wake();
    void CancelStart();
    // Control thread, once the worker is gone: stops and forgets the outputs.
    void Close();

private:
    std::string Tried() const;
    AudioOutput* Retry();

    std::vector<std::string> m_names;
    std::vector<std::unique_ptr<AudioOutput>> m_outputs;
    NoteRenderer* m_renderer = nullptr;
    // Worker: the output that plays.
    AudioOutput* m_playing = nullptr;
    ServerRetry m_retry;
    std::atomic<bool> m_cancelled{false};
    // Written by the worker as the output plays, is lost and answers again.
    std::atomic<SoundStatus> m_status{SoundStatus::Starting};
};
