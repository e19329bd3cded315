/*
 * Wraps a phase to one cycle and shapes the waveforms from its sine, except the saw, which rises
 * straight from -1 with the wrapped phase.
 */
#include "processor/Waveform.h"

#include "processor/ElementaryFunctions.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float twoOverPi = 0.63661975f;
constexpr float squareDrive = 2.5f;
}

float waveformValue (int waveform, float phase)
{
    const float f = phase - std::floor (phase);
    const float s = elementary::sine (twoPi * f);

    switch (waveform)
    {
        // The clamp keeps rounding in the sine from leaving the arcsine's domain.
        case static_cast<int> (Waveform::triangle): return elementary::arcsine (std::clamp (s, -1.0f, 1.0f)) * twoOverPi;
        case static_cast<int> (Waveform::square):   return elementary::hyperbolicTangent (squareDrive * s);
        case static_cast<int> (Waveform::saw):      return 2.0f * f - 1.0f;
        default:                                    return s;
    }
}
