#include "LanguageTable.h"

#include <algorithm>

namespace {

// The sharp is the musical sign, as printed music and most tutors write it.
constexpr std::array<LanguageRow, 4> ROWS{{
    {"ja",
     "Japanese",
     "",
     "",
     {u"ド", u"ド#", u"レ", u"レ#", u"ミ", u"ファ", u"ファ#", u"ソ", u"ソ#", u"ラ", u"ラ#", u"シ", u"ド"}},
    {"en",
     "English",
     ":/i18n/velmora_en.qm",
     "en",
     {u"C", u"C♯", u"D", u"D♯", u"E", u"F", u"F♯", u"G", u"G♯", u"A", u"A♯", u"B", u"C"}},
    {"de",
     "German",
     ":/i18n/velmora_de.qm",
     "de",
     {u"C", u"Cis", u"D", u"Dis", u"E", u"F", u"Fis", u"G", u"Gis", u"A", u"Ais", u"H", u"C"}},
    {"fr",
     "French",
     ":/i18n/velmora_fr.qm",
     "fr",
     {u"Do", u"Do♯", u"Ré", u"Ré♯", u"Mi", u"Fa", u"Fa♯", u"Sol", u"Sol♯", u"La", u"La♯", u"Si", u"Do"}},
}};

}  // namespace

std::span<const LanguageRow> LanguageTable::Rows()
{
    return ROWS;
}

const LanguageRow* LanguageTable::Find(std::string_view code)
{
    const auto row = std::find_if(ROWS.begin(), ROWS.end(), [code](const LanguageRow& r) { return r.code == code; });
    return row == ROWS.end() ? nullptr : &*row;
}
