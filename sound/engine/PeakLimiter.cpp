#include "PeakLimiter.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float RELEASE_SECONDS = 0.5f;

}  // namespace

PeakLimiter::PeakLimiter(float ceiling, float sampleRate)
    : m_ceiling(ceiling),
      m_release(1.0f - std::exp(-1.0f / (RELEASE_SECONDS * sampleRate)))
{
}

void PeakLimiter::Process(float* left, float* right, int frames)
{
    for (int i = 0; i < frames; ++i) {
        const float peak = std::max(std::abs(left[i]), std::abs(right[i]));
        m_gain += (1.0f - m_gain) * m_release;
        if (peak * m_gain > m_ceiling)
            m_gain = m_ceiling / peak;
        left[i] *= m_gain;
        right[i] *= m_gain;
    }
}
