#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "TranslatableText.h"

// The 128 General MIDI programs under their Japanese names, and how positions in the two
// instrument lists become program numbers. The window translates the names (and the random
// entry) under the context TEXT_CONTEXT.
namespace InstrumentCatalogue {

constexpr int PROGRAM_COUNT = 128;
constexpr char TEXT_CONTEXT[] = "InstrumentCatalogue";

// First entry of the question-instrument list: a random program for every question.
constexpr std::u16string_view RANDOM_ENTRY = VELMORA_TRANSLATABLE("InstrumentCatalogue", "ランダム");

// The 128 names in General MIDI program order.
const std::array<std::u16string_view, PROGRAM_COUNT>& Names();

// The name of program 0..127.
std::u16string_view Name(int program);

// What an index of the question list stands for: index 0 is "ランダム", 1..128 is program index - 1.
// Any other index (such as -1, no selection) is neither.
struct QuestionEntry {
    bool random = false;
    std::optional<int> program;
};
QuestionEntry QuestionListEntry(int index);

// Keyboard list: index 0..127 is the program itself; any other index returns nullopt.
std::optional<int> ProgramOfKeyboardIndex(int index);

}  // namespace InstrumentCatalogue
