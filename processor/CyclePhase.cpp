#include "processor/CyclePhase.h"

#include "processor/VoiceKernels.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace
{
// While a phase stays inside one binade and below 1, each addition of the same
// increment rounds to the binade's grid, on which the phase already lies, so
// it moves by the same exact step every time: unless the increment sits
// exactly half-way between grid points, where the rounding to even depends on
// the phase. Returns how many further steps (up to most) are phase + k * step
// exactly, and that step.
struct EvenSteps
{
    int count = 0;
    double step = 0.0;
};

EvenSteps evenStepsFrom (double phase, double increment, int most)
{
    constexpr double smallestHandled = 0x1p-900; // keeps the grid spacing a normal number
    if (most <= 0 || ! (phase >= smallestHandled && phase < 1.0) || ! (increment > 0.0 && increment < 1.0))
        return {};

    constexpr std::uint64_t exponentBits = 0x7ff0000000000000ull;
    const auto exponent = std::bit_cast<std::uint64_t> (phase) & exponentBits;
    const double binadeTop = std::bit_cast<double> (exponent + (std::uint64_t { 1 } << 52));
    const double spacing = std::bit_cast<double> (exponent - (std::uint64_t { 52 } << 52));
    const double units = increment / spacing; // exact: a power of two apart
    if (units - std::floor (units) == 0.5)
        return {};

    const double limit = std::min (binadeTop, 1.0);
    const double step = (phase + increment) - phase;
    const auto below = [&] (int k) { return phase + static_cast<double> (k) * step < limit; };
    if (! below (1))
        return {};
    // Every sum below the limit is exact, and a rounded one that passes it
    // still does, so the count can be settled by trying.
    int count = step > 0.0 ? static_cast<int> (std::min (static_cast<double> (most), (limit - phase) / step)) : most;
    while (count > 0 && ! below (count))
        --count;
    while (count < most && below (count + 1))
        ++count;
    return { count, step };
}

// One step at a time where the phase crosses a binade or wraps, and runs of
// even steps in between, which need no chain from one sample to the next.
template <typename Run>
void stepInRuns (double& phase, double increment, int numSamples, Run run)
{
    for (int n = 0; n < numSamples;)
    {
        cyclephase::step (phase, increment);
        const auto even = evenStepsFrom (phase, increment, numSamples - ++n);
        run (n - 1, even);
        phase = phase + static_cast<double> (even.count) * even.step;
        n += even.count;
    }
}
}

namespace cyclephase
{
void run (double& phase, double increment, float* out, int numSamples)
{
    stepInRuns (phase, increment, numSamples, [&phase, out] (int n, EvenSteps even)
    {
        out[n] = static_cast<float> (phase);
        if (even.count > 0)
            voiceKernels().evenSteps (phase, even.step, out + n + 1, even.count);
    });
}

void skip (double& phase, double increment, int numSamples)
{
    stepInRuns (phase, increment, numSamples, [] (int, EvenSteps) {});
}
}
