#include <gtest/gtest.h>

#include "presets/tools/SignalFigures.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <string>

namespace
{
constexpr double rate = 48000.0;

StereoSignal make (double seconds, const std::function<double (double)>& wave)
{
    StereoSignal signal;
    signal.sampleRate = rate;
    const auto count = static_cast<size_t> (seconds * rate);
    for (size_t i = 0; i < count; ++i)
    {
        const auto value = static_cast<float> (wave ((double) i / rate));
        signal.left.push_back (value);
        signal.right.push_back (value);
    }
    return signal;
}

double sine (double hz, double t, double phase = 0.0)
{
    return std::sin (2.0 * std::numbers::pi * hz * t + phase);
}
} // namespace

// K-weighting leaves 1 kHz close to unity, so a stereo sine there reads its
// peak level in LUFS: the meter's calibration.
TEST (SignalFigures, integratedLoudnessReadsAStereoSineAtOneKilohertzAsItsPeakLevel)
{
    struct Case
    {
        double amplitude, lufs;
    };
    for (const auto& c : { Case { 1.0, 0.0 }, Case { 0.1, -20.0 }, Case { 0.01, -40.0 } })
        EXPECT_NEAR (signalfigures::integratedLoudness (make (3.0, [&] (double t) { return c.amplitude * sine (997.0, t); })),
                     c.lufs, 0.1)
            << c.amplitude;
}

TEST (SignalFigures, integratedLoudnessGatesOutSilenceAndQuietStretches)
{
    EXPECT_TRUE (std::isinf (signalfigures::integratedLoudness (make (2.0, [] (double) { return 0.0; }))));

    // Two seconds at -20 followed by two at -60: the quiet blocks lie below the
    // relative gate and must not pull the reading down. The three 400 ms
    // blocks that straddle the step hold 3/4, 1/2 and 1/4 of a loud block and
    // pass the gate, beside the 17 loud ones.
    const auto stepped = make (4.0, [] (double t) { return (t < 2.0 ? 0.1 : 0.001) * sine (997.0, t); });
    EXPECT_NEAR (signalfigures::integratedLoudness (stepped), -20.0 + 10.0 * std::log10 (18.5 / 20.0), 0.05);
}

// A sine at a quarter of the sample rate, 45 degrees off its samples, peaks
// 3 dB above every sample it has.
TEST (SignalFigures, truePeakFindsThePeakBetweenTheSamples)
{
    const auto signal = make (0.5, [] (double t) { return 0.5 * sine (rate / 4.0, t, std::numbers::pi / 4.0); });
    EXPECT_NEAR (signalfigures::truePeakDecibels (signal), signalfigures::gainToDecibels (0.5), 0.3);
}

TEST (SignalFigures, lowBandSeparatesAnOffsetFromAudibleSound)
{
    const auto offsetAndTone = make (3.0, [] (double t) { return 0.001 + 0.5 * sine (65.4, t); });
    const auto settled = static_cast<int> (rate);
    EXPECT_NEAR (signalfigures::lowBandDecibels (offsetAndTone, 5.0, settled, offsetAndTone.size()), -60.0, 0.5);

    const auto toneOnly = make (3.0, [] (double t) { return 0.5 * sine (65.4, t); });
    EXPECT_LT (signalfigures::lowBandDecibels (toneOnly, 5.0, settled, toneOnly.size()), -100.0);
}

TEST (SignalFigures, lowBandShareCountsTheEnergyBelowTheCutoff)
{
    const auto half = make (4.0, [] (double t) { return 0.3 * sine (10.0, t) + 0.3 * sine (110.0, t); });
    EXPECT_NEAR (signalfigures::lowBandShare (half, 20.0), 0.5, 0.03);
    const auto none = make (4.0, [] (double t) { return 0.3 * sine (110.0, t); });
    EXPECT_LT (signalfigures::lowBandShare (none, 20.0), 0.001);
}

TEST (SignalFigures, secondsUntilBelowFindsTheLastLoudSample)
{
    // Falls by 20 dB a second from 0 dBFS: -80 dBFS is reached four seconds in.
    const auto decay = make (6.0, [] (double t) { return std::pow (10.0, -t); });
    EXPECT_NEAR (signalfigures::secondsUntilBelow (decay, 0, -80.0), 4.0, 0.001);
    EXPECT_NEAR (signalfigures::secondsUntilBelow (decay, static_cast<int> (rate), -80.0), 3.0, 0.001);
    EXPECT_EQ (signalfigures::secondsUntilBelow (decay, static_cast<int> (5.0 * rate), -80.0), 0.0);

    const auto steady = make (2.0, [] (double) { return 0.5; });
    EXPECT_NEAR (signalfigures::secondsUntilBelow (steady, 0, -80.0), 2.0, 0.001);
}
