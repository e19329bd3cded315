#include "processor/BiquadFilter.h"

#include "processor/SampleChecks.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double fallbackSampleRate = 44100.0;
constexpr float twoPi = 6.2831855f;
constexpr int typeOff = 0;
constexpr int typeLowpass = 1;

// Past half the sample rate the section's poles leave the unit circle, and
// the output grows without bound (at 22050 Hz the default 18000 Hz cutoff
// reached 1e32 within seconds). Running at no more than 0.46 of the rate
// keeps sin (w) at 0.25 or more, so at the highest resonance (q 10) the poles
// stay at a radius of 0.988 or less, far inside the circle even with single-
// precision coefficients. Every rate of 43478 Hz and up keeps its whole
// 20-20000 Hz range untouched.
constexpr float highestCutoffShareOfRate = 0.46f;
}

void BiquadFilter::prepare (double newSampleRate)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : fallbackSampleRate;
    updateCoefficients();
    reset();
}

void BiquadFilter::updateCoefficients()
{
    if (type == typeOff)
        return;

    const float rate = static_cast<float> (sampleRate);
    const float w = std::min (cutoff, rate * highestCutoffShareOfRate) * twoPi / rate;
    const float alpha = std::sin (w) / (2.0f * q);
    const float cw = std::cos (w);
    const float a0 = 1.0f + alpha;

    if (type == typeLowpass)
    {
        b0 = b2 = (1.0f - cw) * 0.5f / a0;
        b1 = (1.0f - cw) / a0;
    }
    else
    {
        b0 = b2 = (1.0f + cw) * 0.5f / a0;
        b1 = -(1.0f + cw) / a0;
    }

    a1 = -2.0f * cw / a0;
    a2 = (1.0f - alpha) / a0;
}

void BiquadFilter::reset()
{
    x1 = x2 = y1 = y2 = 0.0f;
}

float BiquadFilter::processSample (float input)
{
    if (type == typeOff)
        return input;

    const float y = b0 * input + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    // The older value must move first, or x2 and y2 would receive the newest sample.
    x2 = x1;
    x1 = input;
    y2 = y1;
    y1 = y;
    return y;
}

// History of positive zeros, finite coefficients and b0 not negative: fed
// positive zeros, the first product is a positive zero, so the sum is one,
// and output and history stay exactly as they are.
bool BiquadFilter::isAtRest() const
{
    return isPositiveZero (x1) && isPositiveZero (x2) && isPositiveZero (y1) && isPositiveZero (y2)
           && std::isfinite (b0) && ! std::signbit (b0) && std::isfinite (b1) && std::isfinite (b2)
           && std::isfinite (a1) && std::isfinite (a2);
}

void BiquadFilter::processBlock (float* samples, int numSamples)
{
    if (type == typeOff || (isAtRest() && allPositiveZero (samples, numSamples)))
        return;

    for (int i = 0; i < numSamples; ++i)
        samples[i] = processSample (samples[i]);
}

void BiquadFilter::processPair (BiquadFilter& first, float* firstSamples,
                                BiquadFilter& second, float* secondSamples, int numSamples)
{
    const auto skips = [numSamples] (const BiquadFilter& f, const float* samples) {
        return f.type == typeOff || (f.isAtRest() && allPositiveZero (samples, numSamples));
    };
    if (skips (first, firstSamples) || skips (second, secondSamples))
    {
        first.processBlock (firstSamples, numSamples);
        second.processBlock (secondSamples, numSamples);
        return;
    }

    // Working on copies keeps the histories in registers: a store into a
    // sample buffer could otherwise alias a filter's state, so the two chains
    // would wait on memory and on each other.
    BiquadFilter a = first;
    BiquadFilter b = second;
    for (int i = 0; i < numSamples; ++i)
    {
        firstSamples[i] = a.processSample (firstSamples[i]);
        secondSamples[i] = b.processSample (secondSamples[i]);
    }
    first = a;
    second = b;
}
