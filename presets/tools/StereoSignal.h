#pragma once

#include <vector>

// A rendered stretch of the plug-in's stereo output, kept whole so that every
// figure can look at any part of it.
struct StereoSignal
{
    double sampleRate = 48000.0;
    std::vector<float> left;
    std::vector<float> right;

    int size() const { return static_cast<int> (left.size()); }

    // The first numSamples samples (all of them when the signal is shorter).
    StereoSignal head (int numSamples) const;
};
