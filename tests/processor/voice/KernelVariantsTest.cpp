/*
 * Runs the voice's loops from two kernel tables on the same drawn inputs and requires equal bits
 * in everything they write. drawInputs makes one set of inputs, runAll pushes it through every
 * loop of a table, and expectSameBits compares the two collections. expectBaselinesBits repeats
 * this over many rounds and run lengths, with the sse2 table as the reference. The tests at the
 * end apply it to each further instruction set and to the table picked at run time.
 */
#include <gtest/gtest.h>

#include "processor/VoiceKernels.h"
#include "processor/Waveform.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Comparing bits tells 0.0 from -0.0 and lets identical NaNs match, neither of which == would do.
template <typename T>
auto bitsOf (T x)
{
    if constexpr (sizeof (T) == 4)
        return std::bit_cast<std::uint32_t> (x);
    else
        return std::bit_cast<std::uint64_t> (x);
}

// The run lengths the engine hands the loops: a full run, a block's odd
// remainder, and a voice that ends a few samples into its run.
constexpr std::array runLengths { 64, 61, 17, 3, 1 };
// Must be no less than the largest entry of runLengths, because the loops read that many elements
// from each input.
constexpr int longestRun = 64;

// Random values in [lo, hi), with the edges of the range and a few exact
// values planted where a loop's arithmetic turns (wraps, clamps, zero).
template <typename T>
std::vector<T> values (std::mt19937& rng, double lo, double hi, std::initializer_list<T> planted = {})
{
    std::uniform_real_distribution<double> draw (lo, hi);
    std::vector<T> v (longestRun);
    for (auto& x : v)
        x = static_cast<T> (draw (rng));
    // Planted values land on indices 0, 7, 14 and so on. As 7 and 64 share no factor, the first 64
    // never overwrite each other. A run of 17 sees the first three, a run of 1 or 3 only the
    // first, so the order of the list matters.
    size_t at = 0;
    for (const T x : planted)
        v[(at++ * 7) % v.size()] = x;
    return v;
}

struct Inputs
{
    std::vector<float> pm, envelope, lfoPhase, pitchEnv, bend, mod, lfo, ratioBase, sum, tremolo, modulator, chorusAngle, chorusSwing;
    std::vector<double> phase;
};

Inputs drawInputs (std::mt19937& rng, bool wheelsAtRest)
{
    // Floats just below 1 lie half an epsilon apart, so this is the largest float under 1.
    constexpr float belowOne = 1.0f - std::numeric_limits<float>::epsilon() / 2.0f;
    Inputs in;
    in.pm = values<float> (rng, -4.0 * twoPi, 4.0 * twoPi, { 0.0f, -twoPi, twoPi * 0.25f, -0.0f });
    // The largest double below 1 becomes 1.0f when narrowed to float, so it shows up a loop that
    // narrows the phase at a different point.
    in.phase = values<double> (rng, 0.0, 1.0, { 0.0, 0.25, 0.5, 0.75, std::nextafter (1.0, 0.0), 1e-12 });
    in.envelope = values<float> (rng, 0.0, 1.0, { 0.0f, 1.0f });
    in.lfoPhase = values<float> (rng, 0.0, 1.0, { 0.0f, 0.25f, 0.5f, belowOne });
    in.pitchEnv = values<float> (rng, 0.0, 1.0, { 0.0f, 1.0f });
    in.bend = values<float> (rng, -24.0, 24.0, { 0.0f });
    in.mod = wheelsAtRest ? std::vector<float> (longestRun, 0.0f) : values<float> (rng, 0.0, 1.0, { 1.0f });
    in.lfo = values<float> (rng, -1.0, 1.0, { -1.0f, 1.0f, 0.0f });
    in.ratioBase = values<float> (rng, 8.0, 13000.0);
    in.sum = values<float> (rng, -4.0, 4.0);
    in.tremolo = values<float> (rng, -1.0, 1.0);
    in.modulator = values<float> (rng, -1.0, 1.0, { -1.0f, 1.0f });
    in.chorusAngle = values<float> (rng, 0.0, twoPi, { 0.0f, twoPi * 0.25f, twoPi * 0.5f, twoPi * 0.75f, twoPi });
    in.chorusSwing = values<float> (rng, 0.0, 0.005, { 0.0f, 0.005f });
    return in;
}

// What every loop writes for one set of inputs, one vector per loop and case.
struct Outputs
{
    std::vector<std::vector<float>> floats;
    std::vector<std::vector<double>> doubles;
};

// The order of the calls is the numbering of the outputs, so both tables must go through this same
// sequence. Each waveform fills five float vectors: output 12 is waveform 2's third call, the
// fixed level without modulation. Doubles are numbered on their own.
Outputs runAll (const VoiceKernels& k, const Inputs& in, int n)
{
    Outputs o;
    // The pointer stays good when later calls grow the outer vector, because moving an inner
    // vector keeps its buffer.
    const auto out = [&o, n]() -> float* { return o.floats.emplace_back (static_cast<size_t> (n)).data(); };
    for (int waveform = 0; waveform <= 4; ++waveform) // 4 is out of range and must give the sine
    {
        k.operatorOutput (waveform, nullptr, in.phase.data(), in.envelope.data(), out(), n);
        k.operatorOutput (waveform, in.pm.data(), in.phase.data(), in.envelope.data(), out(), n);
        k.operatorOutputAtLevel (waveform, nullptr, in.phase.data(), 0.61f, out(), n);
        k.operatorOutputAtLevel (waveform, in.pm.data(), in.phase.data(), 0.61f, out(), n);
        k.lfoOutput (waveform, in.lfoPhase.data(), out(), n);
    }
    for (const bool first : { true, false })
    {
        // This is a reference to the element, not to its buffer, so it has to be used before the
        // next emplace_back, which may move the element. Starting from drawn values makes the
        // loop's treatment of the old contents visible.
        auto& pm = o.floats.emplace_back (in.pm.begin(), in.pm.begin() + n);
        k.addModulation (in.modulator.data(), 0.73f, first, pm.data(), n);
        auto& sum = o.floats.emplace_back (in.sum.begin(), in.sum.begin() + n);
        k.addToOutput (in.modulator.data(), 0.41f, first, sum.data(), n);
    }
    for (const float pitchDepth : { 0.0f, 12.0f, -48.0f })
    {
        // Taken in its own statement because the order in which arguments are evaluated is
        // unspecified; two out() calls in one list could swap the outputs' numbers.
        float* ratio = out();
        k.pitchAndTremolo (in.pitchEnv.data(), in.bend.data(), in.mod.data(), in.lfo.data(), pitchDepth, 0.5f, 0.8f,
                           261.62558f, ratio, out(), n);
        float* heldRatio = out();
        // Only the LFO varies by sample here. The held values come from indices 0 to 2, which
        // exist even for a run of 1 since the inputs always have full length.
        k.pitchAndTremoloOfLfo (in.lfo.data(), in.pitchEnv[0], in.bend[1], in.mod[2], pitchDepth, 0.5f, 0.8f,
                                261.62558f, heldRatio, out(), n);
    }
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
        for (const float ratio : { 0.5f, 1.0f, 7.0f * 1.0293022f, 32.0f })
            k.phaseIncrements (in.ratioBase.data(), ratio, rate, o.doubles.emplace_back (static_cast<size_t> (n)).data(), n);
    // An LFO phase's even steps, rounded to float: a slow and a fast rate.
    for (const auto& [start, step] : { std::pair { 0x1p-3 + 0x1p-40, 0x1p-16 + 0x1p-45 }, std::pair { 0.5, 0.0031 } })
        k.evenSteps (start, step, out(), n);
    k.finalMix (in.sum.data(), in.tremolo.data(), 0.7f * 0.63f, out(), n);
    for (const float rate : { 44100.0f, 96000.0f })
    {
        float* left = out();
        k.chorusDelays (in.chorusAngle.data(), in.chorusSwing.data(), 1.5707964f, 0.01f, rate, left, out(), n);
    }
    return o;
}

template <typename T>
void expectSameBits (const std::vector<std::vector<T>>& expected, const std::vector<std::vector<T>>& actual,
                     const std::string& where)
{
    ASSERT_EQ (expected.size(), actual.size()) << where;
    for (size_t c = 0; c < expected.size(); ++c)
        for (size_t i = 0; i < expected[c].size(); ++i)
            if (bitsOf (expected[c][i]) != bitsOf (actual[c][i]))
            {
                ADD_FAILURE() << where << ": output " << c << " differs at sample " << i << ": " << expected[c][i]
                              << " against " << actual[c][i];
                // Stops at the first difference, so one bad loop gives one message per comparison
                // instead of one per sample.
                return;
            }
}

// Every instruction set's table against the baseline's, and the table the
// library chose; a set this processor lacks is skipped, never called.
class KernelVariants : public testing::TestWithParam<InstructionSet>
{
};

void expectBaselinesBits (const VoiceKernels& kernels, const std::string& name)
{
    // The fixed seed gives every table the same inputs and makes a reported round repeatable.
    std::mt19937 rng (20261221);
    for (int round = 0; round < 200; ++round)
    {
        // Rounds 0, 4, 8 and so on hold mod at zero for the whole run, which random draws would
        // not produce.
        const auto in = drawInputs (rng, round % 4 == 0);
        for (const int n : runLengths)
        {
            const auto expected = runAll (voiceKernelsFor (InstructionSet::sse2), in, n);
            const auto actual = runAll (kernels, in, n);
            const auto where = name + ", round " + std::to_string (round) + ", run of " + std::to_string (n);
            expectSameBits (expected.floats, actual.floats, where);
            expectSameBits (expected.doubles, actual.doubles, where);
        }
        // A failure in the helper does not end this function, so it is checked here, after all
        // lengths of the round have been compared.
        if (testing::Test::HasFailure())
            return;
    }
}
}

TEST_P (KernelVariants, givesTheBaselinesBits)
{
    const auto set = GetParam();
    // Relies on InstructionSet being declared from the least to the most capable set.
    if (set > supportedInstructionSet())
        GTEST_SKIP() << instructionSetName (set) << " is not available on this processor (it supports up to "
                     << instructionSetName (supportedInstructionSet()) << ")";
    expectBaselinesBits (voiceKernelsFor (set), std::string (instructionSetName (set)));
}

// sse2 is left out because it is the reference itself.
INSTANTIATE_TEST_SUITE_P (EveryInstructionSet, KernelVariants,
                          testing::Values (InstructionSet::sse41, InstructionSet::avx2, InstructionSet::avx512),
                          [] (const testing::TestParamInfo<InstructionSet>& set)
                          {
                              std::string name (instructionSetName (set.param));
                              // GoogleTest does not accept a dot in a parameterised test's name.
                              std::erase (name, '.');
                              return name;
                          });

TEST (KernelVariants, theChosenTableGivesTheBaselinesBits)
{
    expectBaselinesBits (voiceKernels(), "chosen " + std::string (instructionSetName (chosenInstructionSet())));
}
