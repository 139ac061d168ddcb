#pragma once

#include <QString>
#include <cstdint>
#include <string_view>

// A text of the quiz core (marked there with VELMORA_TRANSLATABLE under `context`) in the language of
// the installed translator: the Japanese text itself when there is none or it lacks the text.
QString TranslatedText(const char* context, std::u16string_view source);

// A General MIDI program's name (InstrumentCatalogue) in that language; the number itself for one
// outside the catalogue.
QString InstrumentName(std::int32_t program);
