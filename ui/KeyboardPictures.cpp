#include "KeyboardPictures.h"

#include <algorithm>

#include "KeyboardGeometry.h"
#include "ResourceModule.h"

std::optional<std::size_t> KeyboardPictures::Slot(KeyHit hit)
{
    if (hit.IsNone())
        return 0;
    if (*hit.key < 0 || *hit.key >= QuizState::KEY_COUNT)
        return std::nullopt;
    return static_cast<std::size_t>(*hit.key) + 1;
}

KeyHit KeyboardPictures::HitOfSlot(std::size_t slot)
{
    return slot == 0 ? KeyHit::None() : KeyHit::Key(static_cast<int>(slot) - 1);
}

QPixmap KeyboardPictures::Of(KeyHit hit)
{
    const auto slot = Slot(hit);
    if (!slot)
        return m_module.LoadBitmap(PictureOfHit(hit));
    auto& picture = m_pictures[*slot];
    if (!picture)
        picture = m_module.LoadBitmap(PictureOfHit(hit));
    return *picture;
}

bool KeyboardPictures::DecodeNext()
{
    const auto next = std::find(m_pictures.begin(), m_pictures.end(), std::nullopt);
    if (next == m_pictures.end())
        return false;
    Of(HitOfSlot(static_cast<std::size_t>(next - m_pictures.begin())));
    return true;
}

int KeyboardPictures::Undecoded() const
{
    return static_cast<int>(std::count(m_pictures.begin(), m_pictures.end(), std::nullopt));
}
