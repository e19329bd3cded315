/*
 * Checks that a raw float choice value becomes an integer index whatever the float holds. One test
 * calls toChoiceIndex on ordinary, huge and non-finite values; the other renders the same note
 * through two processors, one with NaN stored in a choice parameter, and requires identical
 * samples.
 */
#include <gtest/gtest.h>

#include "processor/ChoiceIndex.h"
#include "tests/processor/BlockFixture.h"

#include <cmath>
#include <limits>

TEST (ChoiceIndex, everyFloatConvertsAndNonFiniteOnesReadAsTheDefault)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case { float raw; int defaultIndex; int expected; };
    // Fractions drop toward zero, so -0.5 gives 0, while -1 stays -1. Huge values stop at 1000000
    // either way, because converting a float beyond int's range is undefined in C++.
    const Case cases[] = {
        { 0.0f, 0, 0 }, { 1.0f, 0, 1 }, { 2.0f, 0, 2 }, { 2.999f, 0, 2 }, { 9.0f, 0, 9 }, // truncated as before
        { -0.5f, 0, 0 }, { -1.0f, 0, -1 },
        { nan, 0, 0 }, { -nan, 0, 0 }, { inf, 0, 0 }, { -inf, 0, 0 }, { nan, 1, 1 },
        { 3.0e38f, 0, 1000000 }, { -3.0e38f, 0, -1000000 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (toChoiceIndex (c.raw, c.defaultIndex), c.expected) << c.raw;
}

// A raw choice value that is no number plays as the parameter's default.
TEST (ChoiceIndex, nonFiniteRawChoicesPlayAsTheirDefaults)
{
    for (const char* id : { "filter_type", "algorithm", "op1_wave", "lfo_wave" })
    {
        BlockFixture played, reference;
        for (auto* f : { &played, &reference })
        {
            f->processor.prepareToPlay (44100.0, 256);
            f->set ("filter_type", 1.0f);
            f->set ("lfo_level", 0.5f);
        }
        // Replaces the 1 set above when the id is filter_type, so the reference plays choice 0
        // there too.
        reference.set (id, 0.0f);
        // Storing into the atomic bypasses the parameter's own range handling, so the NaN arrives
        // unaltered.
        played.processor.parameters.getRawParameterValue (id)->store (std::numeric_limits<float>::quiet_NaN());

        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 0);
        auto playedMidi = midi;
        const auto expected = reference.run (256, midi);
        const auto actual = played.run (256, playedMidi);
        EXPECT_EQ (played.processor.filterLeft.type, reference.processor.filterLeft.type) << id;
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (actual.getSample (0, i), expected.getSample (0, i)) << id << " sample " << i;
    }
}
