#include "SeqEventMessage.h"

SeqEventMessage::SeqEventMessage(const snd_seq_event_t& event)
{
    std::uint8_t status = 0;
    if (event.type == SND_SEQ_EVENT_NOTEON)
        status = 0x90;
    else if (event.type == SND_SEQ_EVENT_NOTEOFF)
        status = 0x80;
    else
        return;
    m_bytes = {static_cast<std::uint8_t>(status | (event.data.note.channel & 0x0F)), event.data.note.note,
               event.data.note.velocity};
    m_size = m_bytes.size();
}
