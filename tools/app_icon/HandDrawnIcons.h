#pragma once

#include <span>
#include <string_view>

// The small images of the application icon, drawn pixel by pixel: scaled outlines turn into
// blurred blobs at these sizes, so each note's head, stem and flag is placed by hand.
class HandDrawnIcons {
public:
    // One string per row, one character per pixel: '.' ground, 'm' magenta, 'c' cyan,
    // 'y' yellow. Empty for a size that is drawn from outlines instead.
    static std::span<const std::string_view> Rows(int size);
};
