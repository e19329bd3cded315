#pragma once

#include <cmath>
#include <limits>
#include <vector>

// A pair of circular buffers of equal length with one shared write position;
// the chorus and the delay each own one.
struct DelayLine
{
    double sampleRate = 44100.0;
    int bufferLength = 0;
    int writeIndex = 0;
    std::vector<float> left;
    std::vector<float> right;

    void prepare (double newSampleRate, double seconds);

    // The buffer's value `delay` samples before writeIndex, linearly
    // interpolated; `buffer` is this line's left or right.
    float readInterpolated (const std::vector<float>& buffer, float delay) const;

    void write (float leftSample, float rightSample);
    void advance();
    void advanceBy (int numSamples);
    void clear();

private:
    // A read position further away than this cannot come from the chain's own
    // settings; wrapping it by whole buffer lengths would never end (or lose
    // all precision), so it reads as NaN and the block's guard silences it.
    static constexpr float furthestReachInBuffers = 4.0f;
};

// Inline: the effects call these several times per sample.
inline float DelayLine::readInterpolated (const std::vector<float>& buffer, float delay) const
{
    const auto length = static_cast<float> (bufferLength);
    float pos = static_cast<float> (writeIndex) - delay;

    if (! (std::abs (pos) < furthestReachInBuffers * length))
        return std::numeric_limits<float>::quiet_NaN();

    while (pos < 0.0f)
        pos += length;
    while (pos >= length)
        pos -= length;

    const int i = static_cast<int> (pos);
    const float frac = pos - static_cast<float> (i);
    const int j = i + 1 < bufferLength ? i + 1 : 0;
    return (1.0f - frac) * buffer[static_cast<size_t> (i)] + frac * buffer[static_cast<size_t> (j)];
}

inline void DelayLine::write (float leftSample, float rightSample)
{
    left[static_cast<size_t> (writeIndex)] = leftSample;
    right[static_cast<size_t> (writeIndex)] = rightSample;
}

inline void DelayLine::advance()
{
    if (++writeIndex >= bufferLength)
        writeIndex = 0;
}

