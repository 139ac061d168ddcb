#include "MidiKeys.h"

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "NoteInput.h"

struct MidiKeys::Link {
    std::mutex mutex;
    MidiKeys* keys = nullptr;  // none once it is being destroyed
};

MidiKeys::MidiKeys(NoteInput& keys, MidiInputConfig config, FactorySource source)
    : m_keys(keys),
      m_config(std::move(config)),
      m_source(std::move(source)),
      m_link(std::make_shared<Link>())
{
    m_link->keys = this;
    m_config.wake = [link = m_link] {
        const std::lock_guard lock(link->mutex);
        if (link->keys)
            QMetaObject::invokeMethod(link->keys, &MidiKeys::Drain, Qt::QueuedConnection);
    };
}

MidiKeys::~MidiKeys()
{
    {
        const std::lock_guard lock(m_link->mutex);
        m_link->keys = nullptr;
    }
    if (!m_input)
        return;
    // Closing may wait on the MIDI system, for ever on a stopped JACK server: it gets a while on a
    // thread of its own, and then the game ends without it.
    struct Closing {
        std::mutex mutex;
        std::condition_variable done;
        bool closed = false;
    };
    auto closing = std::make_shared<Closing>();
    std::thread([closing, input = std::move(m_input)]() mutable {
        input.reset();
        const std::lock_guard lock(closing->mutex);
        closing->closed = true;
        closing->done.notify_all();
    }).detach();
    std::unique_lock lock(closing->mutex);
    closing->done.wait_for(lock, CLOSE_WAIT, [&closing] { return closing->closed; });
}

void MidiKeys::Open()
{
    if (m_opening || m_config.route == MidiInputConfig::Route::None)
        return;
    m_opening = true;
    std::thread([link = m_link, config = m_config, source = m_source] {
        const MidiInputFactory factory = source();
        if (!factory)
            return;
        std::string error;
        std::shared_ptr<MidiInput> input(factory(config, error));
        if (!error.empty())
            std::fprintf(stderr, "velmora: %s\n", error.c_str());
        if (!input)
            return;
        const std::lock_guard lock(link->mutex);
        if (!link->keys)
            return;
        MidiKeys* keys = link->keys;
        QMetaObject::invokeMethod(
            keys, [keys, input = std::move(input)]() mutable { keys->Adopt(std::move(input)); }, Qt::QueuedConnection);
    }).detach();
}

void MidiKeys::Adopt(std::shared_ptr<MidiInput> input)
{
    m_input = std::move(input);
    // Keys may have been waiting since before the input was handed over.
    Drain();
}

void MidiKeys::Drain()
{
    if (!m_input)
        return;
    m_input->Take([this](const MidiKeyEvent& event) {
        if (event.velocity)
            m_keys.KeyDown(event.note, event.velocity);
        else
            m_keys.KeyUp(event.note);
    });
}
