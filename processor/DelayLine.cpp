/*
 * Sizes, clears and moves the circular buffers; prepare must run before samples are written.
 */
#include "processor/DelayLine.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double fallbackSampleRate = 44100.0;
constexpr int guardSamples = 8;
}

void DelayLine::prepare (double newSampleRate, double seconds)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : fallbackSampleRate;
    // One second at 44100 Hz gives 44108 samples, so the longest delay still fits inside the
    // buffer.
    bufferLength = static_cast<int> (std::ceil (sampleRate * seconds)) + guardSamples;
    left.assign (static_cast<size_t> (bufferLength), 0.0f);
    right.assign (static_cast<size_t> (bufferLength), 0.0f);
    writeIndex = 0;
}

void DelayLine::advanceBy (int numSamples)
{
    // Skips the modulo by zero before prepare; the wider type keeps the sum from overflowing.
    if (bufferLength > 0)
        writeIndex = static_cast<int> ((static_cast<long long> (writeIndex) + numSamples) % bufferLength);
}

void DelayLine::clear()
{
    std::fill (left.begin(), left.end(), 0.0f);
    std::fill (right.begin(), right.end(), 0.0f);
    writeIndex = 0;
}
