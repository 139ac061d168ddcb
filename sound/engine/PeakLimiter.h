#pragma once

// Keeps a stereo stream's peaks at or below a ceiling: the gain drops at once when a sample would
// pass the ceiling and recovers slowly (about half a second), so loud instruments are turned down
// as a whole rather than clipped. Audio thread only; no allocation.
class PeakLimiter {
public:
    PeakLimiter(float ceiling, float sampleRate);

    void Process(float* left, float* right, int frames);
    float Gain() const { return m_gain; }

private:
    float m_ceiling;
    float m_release;  // share of the distance to gain 1 recovered per frame
    float m_gain = 1.0f;
};
