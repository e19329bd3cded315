/*
 * Steps the envelope sample by sample and checks its path from attack through decay and sustain to
 * release and idle. Settings are written straight into its public fields, then startAttack()
 * begins a note, next() yields one value per sample and startRelease() ends the note. Many checks
 * ask for exact equality, because a segment must land on its target value and not merely come near
 * it.
 */
#include <gtest/gtest.h>

#include "processor/Envelope.h"

namespace
{
Envelope makeEnvelope (float attack, float decay, float sustain, float release)
{
    Envelope e;
    e.sampleRate = 44100.0;
    e.attack = attack;
    e.decay = decay;
    e.sustain = sustain;
    e.release = release;
    e.startAttack();
    return e;
}

// Returns the number of the step on which the state changed, counted from 1, or -1 if it held for
// the whole limit. Callers must therefore test for a result above 0.
int stepsUntilStateLeaves (Envelope& e, int state, int limit = 1000000)
{
    for (int n = 1; n <= limit; ++n)
    {
        e.next();
        if (e.state != state)
            return n;
    }
    return -1;
}

constexpr int attackState = static_cast<int> (Envelope::State::attack);
constexpr int decayState = static_cast<int> (Envelope::State::decay);
constexpr int sustainState = static_cast<int> (Envelope::State::sustain);
constexpr int releaseState = static_cast<int> (Envelope::State::release);
constexpr int idleState = static_cast<int> (Envelope::State::idle);
}

// All three attack times give the same curve, so times below 0.001 s behave like 0.001 s. At 44100
// Hz that is 44.1 samples, and an exponential approach to 1 comes within 0.001 of it after 44.1 *
// ln(1000) = 304.6 samples, hence step 305.
TEST (Envelope, shortestAttackReachesThePeakOnStep305AndReturnsExactlyOne)
{
    for (float attack : { 0.001f, 0.0005f, 0.0f })
    {
        auto e = makeEnvelope (attack, 0.1f, 0.5f, 0.2f);
        float last = 0.0f;
        for (int n = 1; n <= 304; ++n)
        {
            last = e.next();
            ASSERT_EQ (e.state, attackState) << "attack " << attack << " step " << n;
        }
        EXPECT_LT (last, 0.999f);
        EXPECT_EQ (e.next(), 1.0f) << "attack " << attack;
        EXPECT_EQ (e.level, 1.0f);
        EXPECT_EQ (e.state, decayState);
    }
}

TEST (Envelope, idleEnvelopeReturnsZeroAndStaysIdle)
{
    Envelope e;
    EXPECT_EQ (e.next(), 0.0f);
    EXPECT_EQ (e.state, idleState);
    e.startRelease();
    EXPECT_EQ (e.state, idleState);
    // A state number outside the enum must give silence too, and must be left as it is.
    e.state = 9;
    EXPECT_EQ (e.next(), 0.0f);
    EXPECT_EQ (e.state, 9);
}

TEST (Envelope, decayLandsExactlyOnTheSustainLevel)
{
    auto e = makeEnvelope (0.001f, 0.01f, 0.6f, 0.2f);
    ASSERT_GT (stepsUntilStateLeaves (e, attackState), 0);
    float value = 1.0f;
    while (e.state == decayState)
    {
        const float before = value;
        value = e.next();
        ASSERT_LE (value, before);
    }
    EXPECT_EQ (e.state, sustainState);
    EXPECT_EQ (value, 0.6f);
    EXPECT_EQ (e.level, 0.6f);
    EXPECT_EQ (e.next(), 0.6f);
}

// Decay enters the sustain state even when there is nothing to hold; the next step then returns 0
// and goes idle. The limit itself counts as silence: 0.001 ends the note, 0.0011 holds.
TEST (Envelope, sustainAtOrBelowTheSilenceThresholdCountsAsNone)
{
    struct Case { float sustain; bool holds; };
    for (auto c : { Case { 0.0f, false }, Case { 0.001f, false }, Case { 0.0011f, true }, Case { 0.3f, true } })
    {
        auto e = makeEnvelope (0.001f, 0.001f, c.sustain, 0.2f);
        while (e.state == attackState || e.state == decayState)
            e.next();
        ASSERT_EQ (e.state, sustainState);
        const float value = e.next();
        if (c.holds)
        {
            EXPECT_EQ (value, c.sustain);
            EXPECT_EQ (e.state, sustainState);
        }
        else
        {
            EXPECT_EQ (value, 0.0f) << c.sustain;
            EXPECT_EQ (e.state, idleState) << c.sustain;
            EXPECT_EQ (e.level, 0.0f);
        }
    }
}

TEST (Envelope, sustainChangeWhileHeldShowsAtOnceButReleaseStartsFromTheStoredLevel)
{
    auto e = makeEnvelope (0.001f, 0.001f, 0.8f, 0.05f);
    while (e.state != sustainState)
        e.next();
    ASSERT_EQ (e.level, 0.8f);

    e.sustain = 0.3f;
    EXPECT_EQ (e.next(), 0.3f);
    EXPECT_EQ (e.level, 0.8f);

    e.startRelease();
    ASSERT_EQ (e.state, releaseState);
    const float c = Envelope::segmentFactor (0.05f, 44100.0);
    // One release step moves from the stored 0.8 towards 0. Had release begun at the audible 0.3,
    // the result would lie far below the 0.79 checked last.
    const float expected = 0.8f + (1.0f - c) * (0.0f - 0.8f);
    EXPECT_EQ (e.next(), expected);
    EXPECT_GT (expected, 0.79f);
}

TEST (Envelope, releaseEndsAtTheSilenceThreshold)
{
    auto e = makeEnvelope (0.001f, 0.1f, 0.7f, 0.001f);
    for (int n = 0; n < 100; ++n)
        e.next();
    e.startRelease();
    float last = 1.0f;
    int steps = 0;
    while (e.state == releaseState)
    {
        last = e.next();
        ++steps;
    }
    EXPECT_EQ (last, 0.0f);
    EXPECT_EQ (e.state, idleState);
    EXPECT_EQ (e.level, 0.0f);
    EXPECT_LT (steps, 400);
    EXPECT_EQ (e.next(), 0.0f);
}

TEST (Envelope, noteStopReleasesFromAnyRunningSegment)
{
    for (int steps : { 10, 400, 5000 })
    {
        auto e = makeEnvelope (0.005f, 0.01f, 0.5f, 0.1f);
        for (int n = 0; n < steps; ++n)
            e.next();
        // Must be read before the release begins, since the first release step already lowers the
        // level.
        const float held = e.level;
        e.startRelease();
        EXPECT_EQ (e.state, releaseState);
        EXPECT_LT (e.next(), held);
    }
}
