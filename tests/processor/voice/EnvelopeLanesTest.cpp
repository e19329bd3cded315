/*
 * Checks that stepping several envelopes together gives the same bits as stepping each alone. Each
 * trial draws envelopes, copies them, sends one set through envelopelanes::step and walks the
 * other with Envelope::advance one sample at a time. The walk rebuilds the expected output, final
 * state, final level and last running sample. Both sides take their shares from sharesOf, so a
 * difference can only come from the stepping itself.
 */
#include <gtest/gtest.h>

#include "processor/EnvelopeLanes.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace
{
constexpr int runLength = 256;

float shareOf (float seconds, double rate)
{
    return 1.0f - Envelope::segmentFactor (seconds, rate);
}

// Envelopes in every segment, with times short enough that segments end
// inside a run, and sustains at, below and above the silence threshold.
Envelope randomEnvelope (std::mt19937& random)
{
    const std::array<float, 5> times { 0.0005f, 0.001f, 0.002f, 0.004f, 0.05f };
    const std::array<float, 6> sustains { 0.0f, 0.0005f, 0.001f, 0.0011f, 0.3f, 1.0f };
    std::uniform_int_distribution<size_t> pick (0, 4);
    std::uniform_int_distribution<size_t> pickSustain (0, 5);
    std::uniform_real_distribution<float> level (0.0f, 1.0f);
    Envelope e;
    e.sampleRate = 44100.0;
    e.attack = times[pick (random)];
    e.decay = times[pick (random)];
    e.release = times[pick (random)];
    e.sustain = sustains[pickSustain (random)];
    e.state = static_cast<int> (pick (random));
    // Idle goes with level zero, while a running segment may start anywhere in [0, 1).
    e.level = e.state == static_cast<int> (Envelope::State::idle) ? 0.0f : level (random);
    return e;
}

std::array<float, envelopelanes::numStates> sharesOf (const Envelope& e)
{
    // The order must follow the numbers of Envelope::State, because the state indexes this array:
    // attack is 1, decay 2 and release 4, while 0 and 3 get a zero share.
    return { 0.0f, shareOf (e.attack, e.sampleRate), shareOf (e.decay, e.sampleRate), 0.0f, shareOf (e.release, e.sampleRate) };
}

std::uint32_t bits (float x) { return std::bit_cast<std::uint32_t> (x); }
}

// Any number of lanes, in any segments, over runs in which segments end:
// the values, the levels and states left behind and the sample on which each
// fell idle are those of stepping each envelope alone.
TEST (EnvelopeLanes, stepTogetherGivesEachEnvelopesOwnStepsBitForBit)
{
    std::mt19937 random (5);
    std::uniform_int_distribution<int> laneCount (0, envelopelanes::maxLanes);
    std::uniform_int_distribution<int> length (1, runLength);
    for (int trial = 0; trial < 3000; ++trial)
    {
        // Zero lanes can be drawn too, so step must accept an empty array.
        const int count = laneCount (random);
        const int numSamples = length (random);
        std::vector<Envelope> together, alone;
        for (int k = 0; k < count; ++k)
            together.push_back (randomEnvelope (random));
        // Copied before the lanes run, since step changes the envelopes in together through the
        // lanes' pointers.
        alone = together;

        std::vector<std::array<float, runLength>> rows (static_cast<size_t> (count));
        std::vector<envelopelanes::Lane> lanes (static_cast<size_t> (count));
        for (size_t k = 0; k < lanes.size(); ++k)
            lanes[k] = { &together[k], sharesOf (together[k]), rows[k].data(), 0 };
        envelopelanes::step (lanes.data(), count, numSamples);

        for (size_t k = 0; k < lanes.size(); ++k)
        {
            SCOPED_TRACE (testing::Message() << "trial " << trial << ", lane " << k);
            auto& e = alone[k];
            const auto shares = sharesOf (e);
            // Starts at -1 if already idle and stays numSamples if the envelope never falls idle.
            // Falling idle on sample 9 sets it to 9: that sample still expects advance's value,
            // and from 10 on zero is expected.
            int lastRunning = e.isIdle() ? -1 : numSamples;
            for (int n = 0; n < numSamples; ++n)
            {
                const float expected = lastRunning < n ? 0.0f : e.advance (shares[static_cast<size_t> (e.state)]);
                if (e.isIdle() && lastRunning == numSamples)
                    lastRunning = n;
                ASSERT_EQ (bits (rows[k][static_cast<size_t> (n)]), bits (expected)) << "sample " << n;
            }
            EXPECT_EQ (lanes[k].lastRunning, lastRunning);
            EXPECT_EQ (together[k].state, e.state);
            EXPECT_EQ (bits (together[k].level), bits (e.level));
        }
    }
}
