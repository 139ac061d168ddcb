#include "TypedKeys.h"

#include <QKeyEvent>
#include <array>

namespace {
// XKB key codes (Linux input codes + 8) of the keys, in the order of the picture's keys.
constexpr std::array<quint32, 13> SCAN_CODES = {
    38,  // A: C4
    25,  // W: C#4
    39,  // S: D4
    26,  // E: D#4
    40,  // D: E4
    41,  // F: F4
    28,  // T: F#4
    42,  // G: G4
    29,  // Y: G#4
    43,  // H: A4
    30,  // U: A#4
    44,  // J: B4
    45,  // K: C5
};
}  // namespace

namespace TypedKeys {

std::optional<int> KeyIndexOfScanCode(quint32 scanCode)
{
    for (std::size_t i = 0; i < SCAN_CODES.size(); ++i) {
        if (SCAN_CODES[i] == scanCode)
            return static_cast<int>(i);
    }
    return std::nullopt;
}

std::optional<int> KeyIndexOf(const QKeyEvent& event)
{
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return std::nullopt;
    return KeyIndexOfScanCode(event.nativeScanCode());
}

}  // namespace TypedKeys
