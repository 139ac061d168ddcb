#include "ReadyPrograms.h"

#include <algorithm>

ReadyPrograms::ReadyPrograms(std::size_t slots) : m_slots(slots, NONE)
{
    m_wanted.reserve(slots + 1);
}

bool ReadyPrograms::Use(int program)
{
    const auto at = std::find(m_wanted.begin(), m_wanted.end(), program);
    if (!m_wanted.empty() && at == m_wanted.begin())
        return false;
    if (at != m_wanted.end())
        m_wanted.erase(at);
    m_wanted.insert(m_wanted.begin(), program);
    if (m_wanted.size() > m_slots.size())
        m_wanted.pop_back();
    return true;
}

std::vector<ReadyPrograms::Load> ReadyPrograms::Plan() const
{
    std::vector<Load> loads;
    std::vector<int> slots = m_slots;
    for (int program : m_wanted) {
        if (Holds(slots, program))
            continue;
        for (std::size_t i = 0; i < slots.size(); ++i) {
            if (std::find(m_wanted.begin(), m_wanted.end(), slots[i]) != m_wanted.end())
                continue;
            loads.push_back({i, program, slots[i]});
            slots[i] = program;
            break;
        }
    }
    return loads;
}

void ReadyPrograms::Loaded(const Load& load)
{
    m_slots.at(load.slot) = load.program;
}

bool ReadyPrograms::AllLoaded() const
{
    return std::all_of(m_wanted.begin(), m_wanted.end(), [this](int program) { return Holds(m_slots, program); });
}

std::vector<int> ReadyPrograms::LoadedPrograms() const
{
    std::vector<int> programs;
    std::copy_if(m_slots.begin(), m_slots.end(), std::back_inserter(programs), [](int p) { return p != NONE; });
    std::sort(programs.begin(), programs.end());
    return programs;
}

bool ReadyPrograms::Holds(const std::vector<int>& slots, int program)
{
    return std::find(slots.begin(), slots.end(), program) != slots.end();
}
