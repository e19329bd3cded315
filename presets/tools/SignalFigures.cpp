/*
 * Measures loudness, peak, low-band level and decay of a finished stereo signal. Every figure is a
 * free function that keeps no state between calls, so they may be called in any order. Filtered
 * figures design their second-order sections for the signal's own rate, run each channel through a
 * fresh copy of them and sum squares in double precision. Ratios turn into decibels only at the
 * end, and silence gives negative infinity as a level but 0 as a share or a time.
 */
#include "presets/tools/SignalFigures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace signalfigures
{
namespace
{
// One second-order section in direct form I, in double precision: the
// measurements must not add noise of their own at -80 dBFS and below.
struct Section
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;

    double process (double x)
    {
        const auto y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// Taking the sections by value gives each call its own zeroed history, so one design serves left
// and right without the first channel's tail leaking into the second.
template <size_t count>
std::vector<double> runSections (std::array<Section, count> sections, const std::vector<float>& input)
{
    std::vector<double> output (input.size());
    for (size_t i = 0; i < input.size(); ++i)
    {
        double value = input[i];
        for (auto& section : sections)
            value = section.process (value);
        output[i] = value;
    }
    return output;
}

// The K-weighting of loudness metering: a high shelf of about +4 dB above
// 1.7 kHz, then a high-pass at 38 Hz, derived for any sample rate.
std::array<Section, 2> kWeighting (double sampleRate)
{
    // Gain is 1 at DC and vh, about 1.585, at half the sample rate; vb shapes the transition
    // between them.
    Section shelf;
    {
        const double k = std::tan (std::numbers::pi * 1681.974450955533 / sampleRate);
        const double q = 0.7071752369554196;
        const double vh = std::pow (10.0, 3.999843853973347 / 20.0);
        const double vb = std::pow (vh, 0.4996667741545416);
        const double a0 = 1.0 + k / q + k * k;
        shelf.b0 = (vh + vb * k / q + k * k) / a0;
        shelf.b1 = 2.0 * (k * k - vh) / a0;
        shelf.b2 = (vh - vb * k / q + k * k) / a0;
        shelf.a1 = 2.0 * (k * k - 1.0) / a0;
        shelf.a2 = (1.0 - k / q + k * k) / a0;
    }
    Section highPass;
    {
        const double k = std::tan (std::numbers::pi * 38.13547087602444 / sampleRate);
        const double q = 0.5003270373238773;
        const double a0 = 1.0 + k / q + k * k;
        // The numerator sums to zero, which blocks DC. It is not divided by a0, so the passband
        // gain is a0 itself, about 1.005 at 48 kHz.
        highPass.b0 = 1.0;
        highPass.b1 = -2.0;
        highPass.b2 = 1.0;
        highPass.a1 = 2.0 * (k * k - 1.0) / a0;
        highPass.a2 = (1.0 - k / q + k * k) / a0;
    }
    return { shelf, highPass };
}

// An eighth-order Butterworth low-pass: steep enough that a partial an octave
// above the cutoff is 48 dB down, so only what really lies below is counted.
std::array<Section, 4> butterworthLowPass (double cutoffHz, double sampleRate)
{
    constexpr int order = 8;
    std::array<Section, 4> sections;
    const double w = 2.0 * std::numbers::pi * cutoffHz / sampleRate;
    for (int k = 0; k < order / 2; ++k)
    {
        // The four sections share one cutoff and differ only in q: about 0.51, 0.60, 0.90 and
        // 2.56. Each has gain q at the cutoff, and their product, 0.707, is the -3 dB point. The
        // cutoff must stay below half the sample rate, or sin (w) turns negative and the poles
        // leave the unit circle.
        const double q = 1.0 / (2.0 * std::cos ((2.0 * k + 1.0) * std::numbers::pi / (2.0 * order)));
        const double alpha = std::sin (w) / (2.0 * q);
        const double cw = std::cos (w);
        const double a0 = 1.0 + alpha;
        auto& s = sections[(size_t) k];
        s.b0 = s.b2 = (1.0 - cw) * 0.5 / a0;
        s.b1 = (1.0 - cw) / a0;
        s.a1 = -2.0 * cw / a0;
        s.a2 = (1.0 - alpha) / a0;
    }
    return sections;
}

double sumOfSquares (const std::vector<double>& values)
{
    double sum = 0.0;
    for (const auto v : values)
        sum += v * v;
    return sum;
}

double sumOfSquares (const std::vector<float>& values)
{
    double sum = 0.0;
    for (const auto v : values)
        sum += (double) v * v;
    return sum;
}

// Expects the mean square summed over both channels, not averaged, and above zero, since the
// logarithm of zero is negative infinity.
double blockLoudness (double meanSquare)
{
    return -0.691 + 10.0 * std::log10 (meanSquare);
}

// The interpolation filter of the true-peak meter: a Kaiser-windowed sinc for
// four phases, 24 taps each.
constexpr int oversampling = 4;
constexpr int tapsPerPhase = 24;

std::vector<double> interpolationTaps()
{
    constexpr int length = oversampling * tapsPerPhase;
    constexpr double beta = 8.0;
    std::vector<double> taps ((size_t) length);
    const double centre = (length - 1) / 2.0;
    // Power series of the Bessel function: each term is the previous one times (x / 2k) squared,
    // so no factorial is computed.
    const auto besselI0 = [] (double x)
    {
        double sum = 1.0, term = 1.0;
        for (int k = 1; k < 40; ++k)
        {
            term *= (x / (2.0 * k)) * (x / (2.0 * k));
            sum += term;
        }
        return sum;
    };
    for (int n = 0; n < length; ++n)
    {
        // Time in input samples from the filter's middle. With 96 taps the centre is 47.5, so t
        // runs through ±0.125, ±0.375 and so on and never reaches 0.
        const double t = (n - centre) / oversampling;
        const double sinc = t == 0.0 ? 1.0 : std::sin (std::numbers::pi * t) / (std::numbers::pi * t);
        const double r = (n - centre) / centre;
        const double window = besselI0 (beta * std::sqrt (std::max (0.0, 1.0 - r * r))) / besselI0 (beta);
        taps[(size_t) n] = sinc * window;
    }
    return taps;
}

double truePeak (const std::vector<float>& channel, const std::vector<double>& taps)
{
    double peak = 0.0;
    const auto size = static_cast<int> (channel.size());
    // Running past the last sample lets the filter's tail ring out, so a peak near the end is
    // still found; indices outside the channel count as silence.
    for (int m = 0; m < size + tapsPerPhase; ++m)
        for (int phase = 0; phase < oversampling; ++phase)
        {
            double value = 0.0;
            for (int k = 0; k < tapsPerPhase; ++k)
            {
                const int index = m - k;
                if (index >= 0 && index < size)
                    value += channel[(size_t) index] * taps[(size_t) (k * oversampling + phase)];
            }
            peak = std::max (peak, std::abs (value));
        }
    // No phase falls exactly on an input sample, so the samples themselves are compared too and
    // the result is never below the plain sample peak.
    for (const auto sample : channel)
        peak = std::max (peak, (double) std::abs (sample));
    return peak;
}
} // namespace

double gainToDecibels (double gain)
{
    return gain > 0.0 ? 20.0 * std::log10 (gain) : -std::numeric_limits<double>::infinity();
}

double integratedLoudness (const StereoSignal& signal)
{
    const auto weighting = kWeighting (signal.sampleRate);
    const auto left = runSections (weighting, signal.left);
    const auto right = runSections (weighting, signal.right);

    const auto blockLength = static_cast<int> (std::lround (0.4 * signal.sampleRate));
    const auto step = static_cast<int> (std::lround (0.1 * signal.sampleRate));
    std::vector<double> blocks;
    // Only whole blocks count. At 48 kHz a block is 19200 samples and the step 4800, so 24000
    // samples give two blocks, and a signal under 400 ms gives none and ends as negative infinity.
    for (int start = 0; start + blockLength <= signal.size(); start += step)
    {
        double sum = 0.0;
        for (int i = start; i < start + blockLength; ++i)
            sum += left[(size_t) i] * left[(size_t) i] + right[(size_t) i] * right[(size_t) i];
        blocks.push_back (sum / blockLength);
    }

    // Averages energies rather than decibels; the zero test keeps silent blocks away from the
    // logarithm.
    const auto gatedMean = [&blocks] (double threshold)
    {
        double sum = 0.0;
        int count = 0;
        for (const auto block : blocks)
            if (block > 0.0 && blockLoudness (block) > threshold)
            {
                sum += block;
                ++count;
            }
        return count > 0 ? sum / count : 0.0;
    };

    const auto absolutelyGated = gatedMean (-70.0);
    if (absolutelyGated <= 0.0)
        return -std::numeric_limits<double>::infinity();
    // The loudest block is at least as loud as the mean, so a gate 10 below that mean always lets
    // one through and the last logarithm gets a positive value.
    const auto relativelyGated = gatedMean (blockLoudness (absolutelyGated) - 10.0);
    return blockLoudness (relativelyGated);
}

double truePeakDecibels (const StereoSignal& signal)
{
    const auto taps = interpolationTaps();
    return gainToDecibels (std::max (truePeak (signal.left, taps), truePeak (signal.right, taps)));
}

double lowBandDecibels (const StereoSignal& signal, double belowHz, int fromSample, int toSample)
{
    fromSample = std::clamp (fromSample, 0, signal.size());
    // Using the clamped start as lower bound turns a reversed range into an empty one.
    toSample = std::clamp (toSample, fromSample, signal.size());
    if (toSample == fromSample)
        return -std::numeric_limits<double>::infinity();
    const auto filter = butterworthLowPass (belowHz, signal.sampleRate);
    const auto left = runSections (filter, signal.left);
    const auto right = runSections (filter, signal.right);
    double energy = 0.0;
    for (int i = fromSample; i < toSample; ++i)
        energy += left[(size_t) i] * left[(size_t) i] + right[(size_t) i] * right[(size_t) i];
    // Dividing by both channels' sample count makes a constant 0.5 on left and right read about -6
    // dBFS.
    return gainToDecibels (std::sqrt (energy / (2.0 * (toSample - fromSample))));
}

double lowBandShare (const StereoSignal& signal, double belowHz)
{
    // Checked first, because silence would divide zero by zero.
    const auto total = sumOfSquares (signal.left) + sumOfSquares (signal.right);
    if (total <= 0.0)
        return 0.0;
    const auto filter = butterworthLowPass (belowHz, signal.sampleRate);
    const auto low = sumOfSquares (runSections (filter, signal.left)) + sumOfSquares (runSections (filter, signal.right));
    return low / total;
}

double secondsUntilBelow (const StereoSignal& signal, int fromSample, double thresholdDecibels)
{
    const auto threshold = std::pow (10.0, thresholdDecibels / 20.0);
    // Scanning backwards makes the first hit the last loud sample, so quiet gaps before it do not
    // end the time early. From sample 1000 with the last hit at 48999, 48 kHz gives exactly 1
    // second.
    for (int i = signal.size() - 1; i >= fromSample && i >= 0; --i)
        if (std::abs (signal.left[(size_t) i]) >= threshold || std::abs (signal.right[(size_t) i]) >= threshold)
            return (i + 1 - fromSample) / signal.sampleRate;
    return 0.0;
}
} // namespace signalfigures
