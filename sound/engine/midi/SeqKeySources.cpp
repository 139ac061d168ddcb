#include "SeqKeySources.h"

#include "SeqEventMessage.h"

namespace {

int Key(const snd_seq_addr_t& address)
{
    return address.client << 8 | address.port;
}

}  // namespace

template <typename Gone>
bool SeqKeySources::ReleaseWhere(Gone gone)
{
    // A key also held through a source that stays goes on sounding until that source ends it.
    KeySource::Keys staying{};
    for (const auto& [key, source] : m_sources) {
        if (!gone(key))
            source.AddHeldTo(staying);
    }
    bool wake = false;
    for (auto& [key, source] : m_sources) {
        if (gone(key))
            wake = source.ReleaseHeld(staying) || wake;
    }
    return wake;
}

bool SeqKeySources::Handle(const snd_seq_event_t& event)
{
    switch (event.type) {
    case SND_SEQ_EVENT_NOTEON:
    case SND_SEQ_EVENT_NOTEOFF:
        return m_sources.try_emplace(Key(event.source), m_queue).first->second.Receive(SeqEventMessage(event).Bytes());
    case SND_SEQ_EVENT_PORT_EXIT:
        return ReleaseWhere([&](int key) { return key == Key(event.data.addr); });
    case SND_SEQ_EVENT_CLIENT_EXIT:
        return ReleaseWhere([&](int key) { return key >> 8 == event.data.addr.client; });
    case SND_SEQ_EVENT_PORT_UNSUBSCRIBED:
        if (event.data.connect.dest.client != m_own.client || event.data.connect.dest.port != m_own.port)
            return false;
        return ReleaseWhere([&](int key) { return key == Key(event.data.connect.sender); });
    default:
        return false;
    }
}

bool SeqKeySources::ReleaseAll()
{
    return ReleaseWhere([](int) { return true; });
}
