#pragma once

#include <array>
#include <cstddef>

#include "ShortMessage.h"

// Each MIDI channel's last program change, kept while there is nothing yet to take it, so that a
// note-on arriving once there is plays that program.
class PendingPrograms {
public:
    PendingPrograms() { Clear(); }

    // Keeps a program change; any other message is not kept.
    void Keep(const ShortMessage& m)
    {
        if (m.kind == ShortMessage::Kind::ProgramChange)
            m_programs[static_cast<std::size_t>(m.channel & 0x0F)] = m.data1;
    }

    // Calls send(ShortMessage) with each kept program change, channel by channel, and forgets them.
    template <typename Send>
    void HandOn(Send send)
    {
        for (std::size_t channel = 0; channel < m_programs.size(); ++channel) {
            if (m_programs[channel] != NONE)
                send(
                    ShortMessage{ShortMessage::Kind::ProgramChange, static_cast<int>(channel), m_programs[channel], 0});
        }
        Clear();
    }

    void Clear() { m_programs.fill(NONE); }

private:
    static constexpr int NONE = -1;
    std::array<int, 16> m_programs;
};
