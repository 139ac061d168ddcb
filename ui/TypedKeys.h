#pragma once

#include <QtGlobal>
#include <optional>

class QKeyEvent;

// The letter keys that play the picture's keys, as music programs lay them out: the middle letter
// row from A plays the white keys C4 to C5, the row above plays the black keys between them
// (A W S E D F T G Y H U J K). Keys are found by their position, so the layout does not matter.
namespace TypedKeys {
// The picture's key index (0 to 12) that a key of the computer's keyboard plays, found by its
// XKB key code (the native scan code on X11 and Wayland); none for every other key.
std::optional<int> KeyIndexOfScanCode(quint32 scanCode);
// The picture's key index a key press plays: none for other keys and for keys pressed with Ctrl,
// Alt or Meta, which belong to shortcuts.
std::optional<int> KeyIndexOf(const QKeyEvent& event);
}  // namespace TypedKeys
