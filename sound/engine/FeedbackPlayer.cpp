#include "FeedbackPlayer.h"

#include "EmbeddedSounds.h"
#include "MidiNotes.h"

FeedbackPlayer::FeedbackPlayer()
{
    for (int index = 0; index < SOUND_COUNT; ++index)
        m_sounds[index] = PcmSound::FromWave(EmbeddedSound(SOUND_RIGHT_ANSWER + index));
}

bool FeedbackPlayer::Start(int soundId)
{
    const int index = soundId - SOUND_RIGHT_ANSWER;
    if (index < 0 || index >= static_cast<int>(m_sounds.size()) || !m_sounds[index])
        return false;
    ++m_requestCount;
    m_request.store(m_requestCount << INDEX_BITS | static_cast<std::uint32_t>(index), std::memory_order_release);
    return true;
}

bool FeedbackPlayer::MixInto(float* left, float* right, int frames)
{
    const std::uint32_t request = m_request.load(std::memory_order_acquire);
    m_startedInBlock = 0;
    if (request != m_seenRequest) {
        m_seenRequest = request;
        m_playing = static_cast<int>(request & INDEX_MASK);
        m_position = 0;
        m_startedInBlock = request >> INDEX_BITS;
    }
    if (m_playing == NO_SOUND)
        return false;
    const PcmSound& sound = *m_sounds[m_playing];
    constexpr float SCALE = 1.0f / 32768.0f;
    int i = 0;
    for (; i < frames && m_position < sound.Frames(); ++i, ++m_position) {
        left[i] += sound.Sample(m_position, 0) * SCALE;
        right[i] += sound.Sample(m_position, 1) * SCALE;
    }
    if (m_position >= sound.Frames())
        m_playing = NO_SOUND;
    return true;
}

void FeedbackPlayer::Stop()
{
    m_seenRequest = m_request.load(std::memory_order_acquire);
    m_playing = NO_SOUND;
}
