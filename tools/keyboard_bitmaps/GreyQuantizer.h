#pragma once

#include <array>
#include <cstdint>
#include <vector>

// Turns ideal grey values (0.0 black to 255.0 white, one per pixel) into whole grey levels such
// that exactly a given number of different levels occur, every one of them on some pixel.
// Rounding gives the levels the anti-aliasing asks for; then the rarest levels are merged into
// their two neighbours, or missing levels are given to the pixels whose ideal value lies closest
// to them, one pixel each, until the count is right.
class GreyQuantizer {
public:
    explicit GreyQuantizer(const std::vector<double>& ideal);

    // False when the count cannot be reached without moving a pixel further than maxError from
    // its ideal value, or when black or white does not occur.
    bool ReduceTo(int levelCount, double maxError);

    const std::vector<std::uint8_t>& Levels() const { return m_levels; }
    // The occurring levels: black, white, then the others in ascending order.
    std::vector<std::uint8_t> Palette() const;
    int DistinctLevels() const;
    // The largest distance of a pixel's level from its ideal value.
    double LargestError() const;

private:
    bool MergeRarestLevel();
    bool FillMissingLevel(double maxError);

    std::vector<double> m_ideal;
    std::vector<std::uint8_t> m_levels;
    std::array<int, 256> m_counts{};
};
