#include "GreyQuantizer.h"

#include <algorithm>
#include <cmath>

GreyQuantizer::GreyQuantizer(const std::vector<double>& ideal) : m_ideal(ideal)
{
    m_levels.reserve(ideal.size());
    for (const double v : ideal) {
        const auto level = static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
        m_levels.push_back(level);
        ++m_counts[level];
    }
}

int GreyQuantizer::DistinctLevels() const
{
    return static_cast<int>(std::count_if(m_counts.begin(), m_counts.end(), [](int n) { return n > 0; }));
}

// Removes the least used level whose two neighbours both occur; each of its pixels moves to the
// neighbour nearer its ideal value, so no pixel moves by more than one level.
bool GreyQuantizer::MergeRarestLevel()
{
    int rarest = -1;
    for (int level = 1; level < 255; ++level) {
        if (m_counts[level] == 0 || m_counts[level - 1] == 0 || m_counts[level + 1] == 0)
            continue;
        if (rarest < 0 || m_counts[level] < m_counts[rarest])
            rarest = level;
    }
    if (rarest < 0)
        return false;
    for (std::size_t i = 0; i < m_levels.size(); ++i) {
        if (m_levels[i] != rarest)
            continue;
        const int target = m_ideal[i] < rarest ? rarest - 1 : rarest + 1;
        m_levels[i] = static_cast<std::uint8_t>(target);
        ++m_counts[target];
    }
    m_counts[rarest] = 0;
    return true;
}

// Gives the lowest missing level to the anti-aliased pixel whose ideal value lies nearest to it,
// taken from a level that keeps at least one other pixel.
bool GreyQuantizer::FillMissingLevel(double maxError)
{
    const auto missing = std::find(m_counts.begin() + 1, m_counts.end() - 1, 0);
    if (missing == m_counts.end() - 1)
        return false;
    const int level = static_cast<int>(missing - m_counts.begin());
    std::size_t best = m_levels.size();
    double bestDistance = 0.0;
    for (std::size_t i = 0; i < m_levels.size(); ++i) {
        const bool antiAliased = m_ideal[i] > 0.0 && m_ideal[i] < 255.0;
        if (!antiAliased || m_counts[m_levels[i]] < 2)
            continue;
        const double distance = std::abs(m_ideal[i] - level);
        if (distance <= maxError && (best == m_levels.size() || distance < bestDistance)) {
            best = i;
            bestDistance = distance;
        }
    }
    if (best == m_levels.size())
        return false;
    --m_counts[m_levels[best]];
    m_levels[best] = static_cast<std::uint8_t>(level);
    ++m_counts[level];
    return true;
}

bool GreyQuantizer::ReduceTo(int levelCount, double maxError)
{
    if (m_counts[0] == 0 || m_counts[255] == 0)
        return false;
    while (DistinctLevels() > levelCount) {
        if (!MergeRarestLevel())
            return false;
    }
    while (DistinctLevels() < levelCount) {
        if (!FillMissingLevel(maxError))
            return false;
    }
    return LargestError() <= maxError;
}

std::vector<std::uint8_t> GreyQuantizer::Palette() const
{
    std::vector<std::uint8_t> palette{0, 255};
    for (int level = 1; level < 255; ++level) {
        if (m_counts[level] > 0)
            palette.push_back(static_cast<std::uint8_t>(level));
    }
    return palette;
}

double GreyQuantizer::LargestError() const
{
    double largest = 0.0;
    for (std::size_t i = 0; i < m_levels.size(); ++i)
        largest = std::max(largest, std::abs(m_levels[i] - m_ideal[i]));
    return largest;
}
