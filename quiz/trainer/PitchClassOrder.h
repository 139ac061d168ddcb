#pragma once

#include <array>
#include <span>

#include "PitchClass.h"

// The order pitch classes come into play, first to last.
using PitchClassOrder = std::array<int, PITCH_CLASS_COUNT>;

// Tritone pairs, each new pitch class in one of the widest gaps those before it leave and never
// within a whole tone of the one added just before it: C F♯, A D♯, A♯ E, C♯ G, D G♯, F B.
constexpr PitchClassOrder DEFAULT_ORDER = {0, 6, 9, 3, 10, 4, 1, 7, 2, 8, 5, 11};

// The order with the player's own first pitch classes, then the default order's others. Picks that
// are out of range or repeated are dropped; fewer than two valid picks give the default order.
PitchClassOrder OrderStartingWith(std::span<const int> firstPitchClasses);
