/*
 * Checks VoiceParams::applyMacros on plain parameter sets, without a voice or audio. Each test
 * fills the fields it cares about, applies four macro positions in the order brightness, movement,
 * body, space, and compares the result with the expected values. A position of 0.5 is neutral.
 */
#include <gtest/gtest.h>

#include "processor/VoiceParams.h"

namespace
{
// Gives all four operators the same level and sustain, so any difference between them afterwards
// comes from the algorithm's routing.
VoiceParams paramsWith (int algorithm, float level, float sustain)
{
    VoiceParams p;
    p.algorithm = algorithm;
    for (auto& o : p.op)
    {
        o.level = level;
        o.sustain = sustain;
    }
    return p;
}
}

TEST (VoiceMacros, neutralMacrosLeaveEveryFieldExactlyAsGiven)
{
    VoiceParams p = paramsWith (4, 0.37f, 0.61f);
    p.lfoRate = 7.3f;
    p.lfoPitchDepth = 1.21f;
    p.lfoLevelDepth = 0.44f;
    const VoiceParams before = p;
    // Compared with exact equality: neutral macros must add exactly zero and scale the rate by
    // exactly one, without rounding.
    p.applyMacros ({ 0.5f, 0.5f, 0.5f, 0.5f });
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ (p.op[i].level, before.op[i].level);
        EXPECT_EQ (p.op[i].sustain, before.op[i].sustain);
    }
    EXPECT_EQ (p.lfoRate, before.lfoRate);
    EXPECT_EQ (p.lfoPitchDepth, before.lfoPitchDepth);
    EXPECT_EQ (p.lfoLevelDepth, before.lfoLevelDepth);
}

TEST (VoiceMacros, brightnessMovesModulatorsAndBodyMovesOutputsAndEverySustain)
{
    struct Case
    {
        const char* name;
        int algorithm;
        float level;
        VoiceMacros macros;
        std::array<float, 4> levels;
        float sustain;
    };
    // Brightness at 1 adds 0.3 to modulators and body at 1 adds 0.25 to outputs. In row 1 at level
    // 0.9, operators 2 to 4 would reach 1.2 and stop at 1, while operator 1, an output, stays at
    // 0.9.
    const Case cases[] = {
        { "row 0, brightness 1 changes nothing", 0, 0.5f, { 1.0f, 0.5f, 0.5f, 0.5f }, { 0.5f, 0.5f, 0.5f, 0.5f }, 0.5f },
        { "row 0, body 1 lifts all four", 0, 0.5f, { 0.5f, 0.5f, 1.0f, 0.5f }, { 0.75f, 0.75f, 0.75f, 0.75f }, 0.7f },
        { "row 1, brightness 1 lifts 2 to 4 and clamps", 1, 0.9f, { 1.0f, 0.5f, 0.5f, 0.5f }, { 0.9f, 1.0f, 1.0f, 1.0f }, 0.5f },
        { "row 1, brightness 0 clamps at 0", 1, 0.1f, { 0.0f, 0.5f, 0.5f, 0.5f }, { 0.1f, 0.0f, 0.0f, 0.0f }, 0.5f },
        { "row 9, body 0 lowers 1 and 2", 9, 0.5f, { 0.5f, 0.5f, 0.0f, 0.5f }, { 0.25f, 0.25f, 0.5f, 0.5f }, 0.3f },
        { "algorithm out of range treats all as modulators", 12, 0.5f, { 1.0f, 0.5f, 0.5f, 0.5f }, { 0.8f, 0.8f, 0.8f, 0.8f }, 0.5f },
    };
    for (const auto& c : cases)
    {
        auto p = paramsWith (c.algorithm, c.level, 0.5f);
        p.applyMacros (c.macros);
        for (size_t i = 0; i < 4; ++i)
        {
            EXPECT_NEAR (p.op[i].level, c.levels[i], 1e-6f) << c.name << ", operator " << i + 1;
            EXPECT_NEAR (p.op[i].sustain, c.sustain, 1e-6f) << c.name << ", operator " << i + 1;
        }
    }
}

TEST (VoiceMacros, bodyZeroTurnsALowSustainIntoNone)
{
    // Body at 0 takes 0.2 off the sustain, leaving about zero. The bound of 0.001 is the one at or
    // below which ReferenceVoice ends an envelope by itself.
    auto p = paramsWith (0, 0.5f, 0.2f);
    p.applyMacros ({ 0.5f, 0.5f, 0.0f, 0.5f });
    for (const auto& o : p.op)
        EXPECT_LE (o.sustain, 0.001f);
}

TEST (VoiceMacros, movementScalesTheLfoWithinItsLimits)
{
    struct Case { float movement, rate, pitch, level, wantRate, wantPitch, wantLevel; };
    // Movement 1 doubles the rate and adds 0.5 to pitch and 0.3 to level; movement 0 halves the
    // rate and subtracts the same amounts. In the third row 0.015 becomes 0.0075 and is raised to
    // 0.01, while both depths stop at 0.
    const Case cases[] = {
        { 1.0f, 15.0f, 0.0f, 0.0f, 20.0f, 0.5f, 0.3f },
        { 1.0f, 4.0f, 1.8f, 0.9f, 8.0f, 2.0f, 1.0f },
        { 0.0f, 0.015f, 0.2f, 0.1f, 0.01f, 0.0f, 0.0f },
        { 0.0f, 5.0f, 1.0f, 0.5f, 2.5f, 0.5f, 0.2f },
    };
    for (const auto& c : cases)
    {
        VoiceParams p;
        p.lfoRate = c.rate;
        p.lfoPitchDepth = c.pitch;
        p.lfoLevelDepth = c.level;
        p.applyMacros ({ 0.5f, c.movement, 0.5f, 0.5f });
        EXPECT_NEAR (p.lfoRate, c.wantRate, 1e-5f) << "movement " << c.movement << " rate " << c.rate;
        EXPECT_NEAR (p.lfoPitchDepth, c.wantPitch, 1e-6f);
        EXPECT_NEAR (p.lfoLevelDepth, c.wantLevel, 1e-6f);
    }
}

TEST (VoiceMacros, spaceChangesNothingInTheVoice)
{
    auto p = paramsWith (3, 0.4f, 0.6f);
    auto q = p;
    // The two ends of the space macro are compared with each other.
    q.applyMacros ({ 0.5f, 0.5f, 0.5f, 1.0f });
    p.applyMacros ({ 0.5f, 0.5f, 0.5f, 0.0f });
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ (p.op[i].level, q.op[i].level);
        EXPECT_EQ (p.op[i].sustain, q.op[i].sustain);
    }
    EXPECT_EQ (p.lfoRate, q.lfoRate);
}
