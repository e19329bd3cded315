/*
 * Copies a signal's start, clamping the count to the left channel's length, so right must be as
 * long.
 */
#include "presets/tools/StereoSignal.h"

#include <algorithm>

StereoSignal StereoSignal::head (int numSamples) const
{
    const auto count = static_cast<std::ptrdiff_t> (std::clamp (numSamples, 0, size()));
    return { sampleRate,
             std::vector<float> (left.begin(), left.begin() + count),
             std::vector<float> (right.begin(), right.begin() + count) };
}
