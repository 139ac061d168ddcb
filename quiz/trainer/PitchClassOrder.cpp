#include "PitchClassOrder.h"

#include <algorithm>

#include "TrainerRules.h"

PitchClassOrder OrderStartingWith(std::span<const int> firstPitchClasses)
{
    PitchClassOrder order{};
    std::array<bool, PITCH_CLASS_COUNT> taken{};
    std::size_t count = 0;
    for (const int pc : firstPitchClasses) {
        if (pc < 0 || pc >= PITCH_CLASS_COUNT || taken[static_cast<std::size_t>(pc)])
            continue;
        taken[static_cast<std::size_t>(pc)] = true;
        order[count++] = pc;
    }
    if (count < FIRST_LEVEL_PITCH_CLASSES)
        return DEFAULT_ORDER;
    for (const int pc : DEFAULT_ORDER) {
        if (!taken[static_cast<std::size_t>(pc)])
            order[count++] = pc;
    }
    return order;
}
