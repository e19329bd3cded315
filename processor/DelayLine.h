#pragma once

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
};
