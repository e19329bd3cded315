#include "processor/DelayLine.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr double fallbackSampleRate = 44100.0;
constexpr int guardSamples = 8;

// A read position further away than this cannot come from the chain's own
// settings; wrapping it by whole buffer lengths would never end (or lose all
// precision), so it reads as NaN and the block's non-finite guard silences it.
constexpr float furthestReachInBuffers = 4.0f;
}

void DelayLine::prepare (double newSampleRate, double seconds)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : fallbackSampleRate;
    bufferLength = static_cast<int> (std::ceil (sampleRate * seconds)) + guardSamples;
    left.assign (static_cast<size_t> (bufferLength), 0.0f);
    right.assign (static_cast<size_t> (bufferLength), 0.0f);
    writeIndex = 0;
}

float DelayLine::readInterpolated (const std::vector<float>& buffer, float delay) const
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

void DelayLine::write (float leftSample, float rightSample)
{
    left[static_cast<size_t> (writeIndex)] = leftSample;
    right[static_cast<size_t> (writeIndex)] = rightSample;
}

void DelayLine::advance()
{
    if (++writeIndex >= bufferLength)
        writeIndex = 0;
}

void DelayLine::advanceBy (int numSamples)
{
    if (bufferLength > 0)
        writeIndex = static_cast<int> ((static_cast<long long> (writeIndex) + numSamples) % bufferLength);
}

void DelayLine::clear()
{
    std::fill (left.begin(), left.end(), 0.0f);
    std::fill (right.begin(), right.end(), 0.0f);
    writeIndex = 0;
}
