#pragma once

#include <array>
#include <string_view>

#include "TranslatableText.h"

// The context under which the window and the CSV export translate the notes' names.
constexpr char NOTE_NAME_CONTEXT[] = "NoteNames";

// The names of the picture's thirteen keys, 0 (middle C) to 12 (the C above), in the game's own
// language, as the Japanese pictures label them; the upper C is told apart from the lower one.
constexpr std::array<std::u16string_view, 13> NOTE_NAMES{
    VELMORA_TRANSLATABLE("NoteNames", "ド"),     VELMORA_TRANSLATABLE("NoteNames", "ド#"),
    VELMORA_TRANSLATABLE("NoteNames", "レ"),     VELMORA_TRANSLATABLE("NoteNames", "レ#"),
    VELMORA_TRANSLATABLE("NoteNames", "ミ"),     VELMORA_TRANSLATABLE("NoteNames", "ファ"),
    VELMORA_TRANSLATABLE("NoteNames", "ファ#"),  VELMORA_TRANSLATABLE("NoteNames", "ソ"),
    VELMORA_TRANSLATABLE("NoteNames", "ソ#"),    VELMORA_TRANSLATABLE("NoteNames", "ラ"),
    VELMORA_TRANSLATABLE("NoteNames", "ラ#"),    VELMORA_TRANSLATABLE("NoteNames", "シ"),
    VELMORA_TRANSLATABLE("NoteNames", "上のド"),
};
