#include "NoteTiming.h"

#include <algorithm>
#include <cstddef>

std::int64_t NoteTiming::NearestStep(std::int64_t frame)
{
    return (frame + STEP / 2) / STEP * STEP;
}

std::int64_t NoteTiming::NextStep(std::int64_t frame)
{
    return (frame + STEP - 1) / STEP * STEP;
}

NoteTiming::NoteTiming(int sampleRate, std::int64_t stallNs) : m_sampleRate(sampleRate), m_stallNs(stallNs) {}

std::int64_t NoteTiming::FramesInMs(std::int64_t milliseconds) const
{
    return milliseconds * m_sampleRate / 1000;
}

bool NoteTiming::Stalled(std::int64_t stampNs, std::int64_t nowNs) const
{
    return nowNs - stampNs > m_stallNs;
}

void NoteTiming::NoteOn(int channel, int key, std::int64_t renderedFrames, std::int64_t stampNs, std::int64_t nowNs)
{
    NoteOff(channel, key);
    At(channel, key) = {NextStep(renderedFrames), Stalled(stampNs, nowNs) ? nowNs : stampNs};
}

void NoteTiming::NoteOff(int channel, int key)
{
    if (m_planned.channel == channel && m_planned.key == key)
        m_planned = {};
    At(channel, key) = {};
}

void NoteTiming::AnnounceLength(int channel, int key, std::int64_t lengthFrames)
{
    const SoundingNote& started = At(channel, key);
    if (started.frame >= 0)
        m_planned = {NearestStep(started.frame + lengthFrames), channel, key};
}

std::int64_t NoteTiming::NoteOffFrame(int channel, int key, std::int64_t stampNs, std::int64_t renderedFrames) const
{
    const SoundingNote& started = At(channel, key);
    if (started.frame < 0)
        return renderedFrames;
    const std::int64_t held = (stampNs - started.stampNs) * m_sampleRate / NS_PER_SECOND;
    return std::max(renderedFrames, NearestStep(started.frame + held));
}

NoteTiming::PlannedEnd NoteTiming::EndPlanned()
{
    const PlannedEnd end = m_planned;
    if (end.frame >= 0)
        NoteOff(end.channel, end.key);
    return end;
}

void NoteTiming::Clear()
{
    for (auto& channel : m_started)
        channel.fill(SoundingNote{});
    m_planned = {};
}

NoteTiming::SoundingNote& NoteTiming::At(int channel, int key)
{
    return m_started[static_cast<std::size_t>(channel)][static_cast<std::size_t>(key)];
}

const NoteTiming::SoundingNote& NoteTiming::At(int channel, int key) const
{
    return m_started[static_cast<std::size_t>(channel)][static_cast<std::size_t>(key)];
}
