#pragma once

#include <QPixmap>
#include <array>
#include <optional>

#include "KeyHit.h"
#include "QuizState.h"

class ResourceModule;

// The keyboard's fourteen pictures, each decoded once and then kept: the keyboard with no key
// pressed and one per key pressed. Unpacking and decoding a picture takes about as long as the rest
// of a press, so the dialog decodes them all in idle turns and a press finds its picture ready.
class KeyboardPictures {
public:
    explicit KeyboardPictures(const ResourceModule& module) : m_module(module) {}

    // The picture showing `hit`, decoded now if it was not yet; a null pixmap when it is missing.
    QPixmap Of(KeyHit hit);
    // Two keys at once, for a wrong answer's feedback: `played` as Of(played) shows it, its name in
    // red, and `right` with its name in blue. Of(played) when `right` is none or the same key.
    QPixmap Of(KeyHit played, KeyHit right);
    // Decodes the first picture not decoded yet; false when none was left.
    bool DecodeNext();
    // How many pictures are not decoded yet.
    int Undecoded() const;

private:
    static constexpr std::size_t COUNT = QuizState::KEY_COUNT + 1;
    // Where a hit's picture is kept: the unpressed keyboard first, then the keys in order.
    static std::optional<std::size_t> Slot(KeyHit hit);
    static KeyHit HitOfSlot(std::size_t slot);

    const ResourceModule& m_module;
    std::array<std::optional<QPixmap>, COUNT> m_pictures;
};
