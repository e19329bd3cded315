/*
 * Pins down the parameter list a host sees: order, ids, names, ranges, defaults and choice texts.
 * A hand-written table is compared with a newly built processor position by position, so moving,
 * renaming or re-ranging a parameter fails with its index and id in the message. The later tests
 * set values through the normalised 0 to 1 interface and read the plain value back, which covers
 * skew, step grid, clamping and choice indices. The processor is a fixture member, and googletest
 * builds a new fixture for each test, so values set in one test never reach another.
 */
#include <gtest/gtest.h>

#include "processor/FmSynthAudioProcessor.h"

namespace
{
// One row of the table. An empty choices array is what marks a row as a float parameter, so a
// choice row must list at least one text; its numeric members keep their initialisers and are not
// compared.
struct ExpectedParameter
{
    juce::String id;
    juce::String name;
    juce::StringArray choices; // empty for a float parameter
    float start = 0, end = 0, interval = 0, skew = 1, defaultValue = 0;
};

ExpectedParameter floatParameter (juce::String id, juce::String name,
                                  float start, float end, float interval, float skew, float defaultValue)
{
    return { std::move (id), std::move (name), {}, start, end, interval, skew, defaultValue };
}

ExpectedParameter choiceParameter (juce::String id, juce::String name, juce::StringArray choices)
{
    return { std::move (id), std::move (name), std::move (choices) };
}

// The whole layout in host order, written out from the design rather than from the code.
std::vector<ExpectedParameter> expectedLayout()
{
    // The position of a row is its expected host index: algorithm is 0, op1_wave 1, op2_wave 9,
    // pitch_attack 33 and macro_space 59. A row inserted anywhere but at the end shifts the index
    // of the rows after it.
    std::vector<ExpectedParameter> layout;
    layout.push_back (choiceParameter ("algorithm", "Algorithm",
                                       { "1: All carriers", "2: 4 > 3 > 2 > 1", "3: 4 > 3, 2 > 1",
                                         "4: 4 > 3 > 1, 2", "5: 4 > 2 > 1, 3", "6: 4 > 3, 3 > 1, 2 > 1",
                                         "7: 4, 3, 2 > 1", "8: 4 > 3 > 2, 1", "9: 4, 3 > 2 > 1",
                                         "10: 3 > 1, 4 > 2" }));

    // The operators differ only in their prefixes and this default. n counts from 1 to match the
    // ids, so the array is read at n - 1: op1 gets 0.8, op2 0.7, op3 and op4 0.6.
    const float levels[] = { 0.8f, 0.7f, 0.6f, 0.6f };
    for (int n = 1; n <= 4; ++n)
    {
        const juce::String id = "op" + juce::String (n) + "_";
        const juce::String name = "Op " + juce::String (n) + " ";
        layout.push_back (choiceParameter (id + "wave", name + "Waveform", { "Sine", "Triangle", "Square", "Saw" }));
        layout.push_back (floatParameter (id + "coarse", name + "Ratio Coarse", 0.25f, 16.0f, 0.01f, 0.5f, 1.0f));
        layout.push_back (floatParameter (id + "fine", name + "Ratio Fine", -100.0f, 100.0f, 0.1f, 1.0f, 0.0f));
        layout.push_back (floatParameter (id + "level", name + "Level", 0.0f, 1.0f, 0.01f, 1.0f, levels[n - 1]));
        layout.push_back (floatParameter (id + "attack", name + "Attack", 0.001f, 5.0f, 0.001f, 0.3f, 0.01f));
        layout.push_back (floatParameter (id + "decay", name + "Decay", 0.001f, 5.0f, 0.001f, 0.3f, 0.15f));
        layout.push_back (floatParameter (id + "sustain", name + "Sustain", 0.0f, 1.0f, 0.01f, 1.0f, 0.7f));
        layout.push_back (floatParameter (id + "release", name + "Release", 0.001f, 10.0f, 0.001f, 0.3f, 0.3f));
    }

    layout.push_back (floatParameter ("pitch_attack", "Pitch Env Attack", 0.001f, 5.0f, 0.001f, 0.3f, 0.01f));
    layout.push_back (floatParameter ("pitch_decay", "Pitch Env Decay", 0.001f, 5.0f, 0.001f, 0.3f, 0.15f));
    layout.push_back (floatParameter ("pitch_sustain", "Pitch Env Sustain", 0.0f, 1.0f, 0.01f, 1.0f, 0.0f));
    layout.push_back (floatParameter ("pitch_release", "Pitch Env Release", 0.001f, 10.0f, 0.001f, 0.3f, 0.3f));
    layout.push_back (floatParameter ("pitch_depth", "Pitch Env Depth", -24.0f, 24.0f, 0.1f, 1.0f, 0.0f));
    layout.push_back (choiceParameter ("lfo_wave", "LFO Waveform", { "Sine", "Triangle" }));
    layout.push_back (floatParameter ("lfo_rate", "LFO Rate", 0.01f, 20.0f, 0.01f, 0.3f, 5.0f));
    layout.push_back (floatParameter ("lfo_pitch", "LFO Pitch Depth", 0.0f, 2.0f, 0.01f, 1.0f, 0.0f));
    layout.push_back (floatParameter ("lfo_level", "LFO Level Depth", 0.0f, 1.0f, 0.01f, 1.0f, 0.0f));
    layout.push_back (choiceParameter ("filter_type", "Filter Type", { "Off", "Lowpass", "Highpass" }));
    layout.push_back (floatParameter ("filter_cutoff", "Filter Cutoff", 20.0f, 20000.0f, 1.0f, 0.3f, 18000.0f));
    // The default is off the step grid on purpose of the table: steps of 0.01 from 0.5 reach 0.70
    // and 0.71, but not 0.707.
    layout.push_back (floatParameter ("filter_reso", "Filter Resonance", 0.5f, 10.0f, 0.01f, 1.0f, 0.707f));
    layout.push_back (floatParameter ("rev_mix", "Reverb Mix", 0.0f, 1.0f, 0.01f, 1.0f, 0.0f));
    layout.push_back (floatParameter ("rev_size", "Reverb Size", 0.0f, 1.0f, 0.01f, 1.0f, 0.5f));
    layout.push_back (floatParameter ("rev_damp", "Reverb Damping", 0.0f, 1.0f, 0.01f, 1.0f, 0.5f));
    layout.push_back (floatParameter ("dly_time", "Delay Time", 1.0f, 1000.0f, 1.0f, 0.3f, 250.0f));
    layout.push_back (floatParameter ("dly_fdbk", "Delay Feedback", 0.0f, 0.95f, 0.01f, 1.0f, 0.35f));
    layout.push_back (floatParameter ("dly_mix", "Delay Mix", 0.0f, 1.0f, 0.01f, 1.0f, 0.0f));
    layout.push_back (floatParameter ("cho_rate", "Chorus Rate", 0.05f, 10.0f, 0.01f, 0.3f, 0.8f));
    layout.push_back (floatParameter ("cho_depth", "Chorus Depth", 0.0f, 1.0f, 0.01f, 1.0f, 0.5f));
    layout.push_back (floatParameter ("cho_mix", "Chorus Mix", 0.0f, 1.0f, 0.01f, 1.0f, 0.0f));
    layout.push_back (floatParameter ("master", "Master Volume", 0.0f, 1.0f, 0.01f, 1.0f, 0.8f));
    layout.push_back (floatParameter ("bend_range", "Pitch Bend Range", 0.0f, 12.0f, 0.1f, 1.0f, 2.0f));
    layout.push_back (floatParameter ("macro_brightness", "Brightness", 0.0f, 1.0f, 0.01f, 1.0f, 0.5f));
    layout.push_back (floatParameter ("macro_movement", "Movement", 0.0f, 1.0f, 0.01f, 1.0f, 0.5f));
    layout.push_back (floatParameter ("macro_body", "Body", 0.0f, 1.0f, 0.01f, 1.0f, 0.5f));
    layout.push_back (floatParameter ("macro_space", "Space", 0.0f, 1.0f, 0.01f, 1.0f, 0.5f));
    return layout;
}

class ParameterLayout : public ::testing::Test
{
protected:
    FmSynthAudioProcessor processor;

    // ASSERT_NE leaves the function without a value, so it cannot be used where a reference is
    // returned; EXPECT_NE reports the id instead. Callers pass ids that the table lists.
    juce::RangedAudioParameter& parameter (const char* id)
    {
        auto* p = processor.parameters.getParameter (id);
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }

    // Gives the plain value in the parameter's own units, not the host's 0 to 1. It follows
    // setValueNotifyingHost at once, so a test can set and read on consecutive lines.
    float raw (const char* id) { return processor.parameters.getRawParameterValue (id)->load(); }
};
} // namespace

TEST_F (ParameterLayout, everyParameterStandsAtItsHostIndexWithItsIdNameRangeAndDefault)
{
    const auto expected = expectedLayout();
    const auto& actual = processor.getParameters();
    // The literal guards the table itself: 1 algorithm row, 4 x 8 operator rows and 27 more. Both
    // checks are fatal because the loop indexes the processor's list by the table's size.
    ASSERT_EQ (expected.size(), 60u);
    ASSERT_EQ ((size_t) actual.size(), expected.size());

    for (size_t index = 0; index < expected.size(); ++index)
    {
        const auto& want = expected[index];
        SCOPED_TRACE ("host index " + std::to_string (index) + " " + want.id.toStdString());
        // The host list holds the base type, which offers no range conversion, so the cast comes
        // before the checks that need it.
        auto* withId = dynamic_cast<juce::RangedAudioParameter*> (actual[(int) index]);
        ASSERT_NE (withId, nullptr);
        EXPECT_EQ (withId->getParameterIndex(), (int) index);
        EXPECT_EQ (withId->getParameterID(), want.id);
        EXPECT_EQ (withId->getName (100), want.name);
        EXPECT_EQ (withId->getLabel(), "");
        EXPECT_TRUE (withId->isAutomatable());
        EXPECT_FALSE (withId->isMetaParameter());
        EXPECT_FALSE (withId->isOrientationInverted());
        EXPECT_EQ (withId->getCategory(), juce::AudioProcessorParameter::genericParameter);
        // Looking up by id must lead to the same object as the host index, or automation and
        // lookups by id would act on different parameters.
        EXPECT_EQ (processor.parameters.getParameter (want.id), withId);

        // Both values are read before anything is set, so rawNow is still the construction value.
        // convertFrom0to1 snaps to the grid, which is why the two differ for filter_reso: 0.707
        // raw, 0.71 here.
        const auto plainDefault = withId->convertFrom0to1 (withId->getDefaultValue());
        const auto rawNow = processor.parameters.getRawParameterValue (want.id)->load();

        if (want.choices.isEmpty())
        {
            auto* asFloat = dynamic_cast<juce::AudioParameterFloat*> (withId);
            ASSERT_NE (asFloat, nullptr);
            const auto& range = asFloat->range;
            // Limits are compared exactly because the range keeps them as given. The default
            // further down makes a round trip through the skew and needs a tolerance.
            EXPECT_EQ (range.start, want.start);
            EXPECT_EQ (range.end, want.end);
            EXPECT_EQ (range.interval, want.interval);
            EXPECT_EQ (range.skew, want.skew);
            EXPECT_FALSE (range.symmetricSkew);
            EXPECT_EQ (rawNow, want.defaultValue);
            // The host-facing default is the construction default on the step grid.
            EXPECT_NEAR (plainDefault, range.snapToLegalValue (want.defaultValue), 1.0e-5f);
        }
        else
        {
            auto* asChoice = dynamic_cast<juce::AudioParameterChoice*> (withId);
            ASSERT_NE (asChoice, nullptr);
            EXPECT_EQ (asChoice->choices, want.choices);
            EXPECT_EQ (asChoice->getIndex(), 0);
            EXPECT_EQ (rawNow, 0.0f);
        }
    }
}

TEST_F (ParameterLayout, everyIdCarriesVersionHintZero)
{
    for (auto* p : processor.getParameters())
        EXPECT_EQ (p->getVersionHint(), 0);
}

TEST_F (ParameterLayout, resonanceHoldsItsOffGridDefaultUntilFirstSet)
{
    EXPECT_EQ (raw ("filter_reso"), 0.707f);
    auto& reso = parameter ("filter_reso");
    // Even setting the parameter to its own default moves it: 0.707 is 20.7 steps above 0.5, which
    // rounds to 21 steps and gives 0.71.
    reso.setValueNotifyingHost (reso.getDefaultValue());
    EXPECT_FLOAT_EQ (raw ("filter_reso"), 0.71f);
}

TEST_F (ParameterLayout, halfwayAlongTheHostTravelFollowsTheSkewAndTheGrid)
{
    struct Case { const char* id; float expected; };
    // A skew s turns position p into p^(1/s) of the range, which is then rounded to a step.
    // Cutoff: 0.5^(1/0.3) is about 0.0992, and 20 + 19980 x 0.0992 is about 2002.3, so 2002.
    // Coarse: 0.5^2 is 0.25, and 0.25 + 15.75 x 0.25 is 4.1875, so 4.19.
    const Case cases[] = {
        { "filter_cutoff", 2002.0f },
        { "op1_coarse", 4.19f },
    };
    for (const auto& c : cases)
    {
        parameter (c.id).setValueNotifyingHost (0.5f);
        EXPECT_FLOAT_EQ (raw (c.id), c.expected) << c.id;
    }
}

TEST_F (ParameterLayout, floatValuesClampToTheirRangeEnds)
{
    struct Case { const char* id; float atZero; float atOne; };
    const Case cases[] = {
        { "dly_fdbk", 0.0f, 0.95f },
        { "bend_range", 0.0f, 12.0f },
        { "pitch_depth", -24.0f, 24.0f },
        { "filter_cutoff", 20.0f, 20000.0f },
    };
    for (const auto& c : cases)
    {
        auto& p = parameter (c.id);
        // Both inputs lie outside 0 to 1. None of these parameters has its default at a range end,
        // so neither check can pass without the value really moving.
        p.setValueNotifyingHost (1.5f);
        EXPECT_FLOAT_EQ (raw (c.id), c.atOne) << c.id;
        p.setValueNotifyingHost (-0.5f);
        EXPECT_FLOAT_EQ (raw (c.id), c.atZero) << c.id;
    }
}

TEST_F (ParameterLayout, choiceParametersReportTheirIndexAsPlainValue)
{
    auto& filterType = parameter ("filter_type");
    EXPECT_EQ (raw ("filter_type"), 0.0f);
    // Three choices span the plain range 0 to 2, so index 2 is sent as 1.0 and must come back as
    // 2.
    filterType.setValueNotifyingHost (filterType.convertTo0to1 (2.0f));
    EXPECT_EQ (raw ("filter_type"), 2.0f);
    EXPECT_EQ (filterType.getCurrentValueAsText(), "Highpass");
}
