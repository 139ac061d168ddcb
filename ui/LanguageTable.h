#pragma once

#include <array>
#include <span>
#include <string_view>

// The languages the game comes in, one row each: what `--lang` and the desktop's languages are
// matched against, where the texts are, how the keys are named and which keyboard pictures show
// those names. Adding a language is adding a row here, its .ts file and its pictures
// (docs/translations.md). Without Qt, so that the picture generator draws from the same names.
struct LanguageRow {
    // The BCP 47 language code, as `--lang` takes it.
    std::string_view code;
    // In English, for --help.
    std::string_view englishName;
    // The embedded translation of the texts; empty for Japanese, the texts' own language.
    std::string_view translations;
    // The resource folder of the fourteen keyboard pictures under :/bitmaps (empty: :/bitmaps itself).
    std::string_view pictureSet;
    // The picture's labels of keys 0 (middle C) to 12 (the C above), the names used everywhere.
    std::array<std::u16string_view, 13> keyNames;
};

namespace LanguageTable {

constexpr std::size_t JAPANESE = 0;
constexpr std::size_t ENGLISH = 1;

// Japanese first, then English, the language of a desktop the game has no row for.
std::span<const LanguageRow> Rows();

// The row of `code` (exactly as the table has it), or none.
const LanguageRow* Find(std::string_view code);

}  // namespace LanguageTable
