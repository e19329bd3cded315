/*
 * Pins down what loading a preset does to the parameters, the selected index and the snapshot
 * behind the modified flag. The tests usually move parameters away from their expected values
 * first, so that a load which skips one is noticed. User presets are pushed straight into the
 * processor's list, which makes them loadable from index numFactoryPresets upwards without any
 * file. Values are compared either in the parameter's own units or as normalised values from 0 to
 * 1, the form the snapshot holds.
 */
#include <gtest/gtest.h>

#include "presets/FactoryPresets.h"
#include "processor/FmSynthAudioProcessor.h"
#include "support/TemporaryHome.h"

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A processor in a fresh HOME, so no user preset from elsewhere moves the index bounds.
struct LoadingFixture : ::testing::Test
{
    // Must be declared before the processor: members are built in this order and destroyed in
    // reverse, so the processor lives entirely within the temporary home.
    TemporaryHome home;
    std::unique_ptr<FmSynthAudioProcessor> processor = std::make_unique<FmSynthAudioProcessor>();

    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        auto* found = processor->parameters.getParameter (id);
        EXPECT_NE (found, nullptr) << id;
        return *found;
    }

    // Reads the value in the parameter's own units, such as a cutoff of 800, not the normalised
    // one.
    float plain (const juce::String& id) { return processor->parameters.getRawParameterValue (id)->load(); }

    // Takes a value in the parameter's own units and sends it the way a host-visible change goes,
    // so listeners are told as well.
    void setPlain (const juce::String& id, float value)
    {
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }

    // The order is that of the processor's parameter list, so two results can be compared element
    // by element.
    std::vector<float> normalisedValues()
    {
        std::vector<float> values;
        for (auto* p : processor->getParameters())
            values.push_back (p->getValue());
        return values;
    }

    // Moves every parameter away from its default, so a load has to put each back.
    void scrambleEveryParameter()
    {
        // Picking the far side of 0.5 puts the requested value at least 0.43 from the default: a
        // default of 0.5 goes to 0.07, one of 0 to 0.93.
        for (auto* p : processor->getParameters())
            p->setValueNotifyingHost (p->getDefaultValue() < 0.5f ? 0.93f : 0.07f);
    }

    void addUserPreset (const juce::String& name, std::vector<PresetValue> values)
    {
        processor->userPresets.push_back ({ name, {}, std::move (values) });
    }
};

// Counts calls, not parameters, so a parameter set twice during a load counts twice.
struct CountingListener : juce::AudioProcessorListener
{
    int changes = 0;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
};

// A repeated id keeps its last value, which is also what a load leaves when it applies the pairs
// in order.
std::map<std::string, float> pairsOf (const FactoryPreset& preset)
{
    std::map<std::string, float> pairs;
    for (auto* pair = preset.begin; pair != preset.end; ++pair)
        pairs[pair->parameterId] = pair->value;
    return pairs;
}
} // namespace

TEST_F (LoadingFixture, invalidIndicesChangeNothing)
{
    processor->loadPreset (10);
    // This edit makes a wrongly accepted index visible, since any reload or reset would move the
    // cutoff back.
    setPlain ("filter_cutoff", 1234.0f);
    const auto valuesBefore = normalisedValues();
    const auto snapshotBefore = processor->presetSnapshot;

    // With one user preset, numFactoryPresets itself becomes a valid index, so the first invalid
    // one is one higher.
    addUserPreset ("Only", { { "op1_level", 0.2f } });
    for (const int index : { -1, -1000, numFactoryPresets + 1, numFactoryPresets + 50 })
    {
        processor->loadPreset (index);
        EXPECT_EQ (processor->presetIndex, 10) << "index " << index;
        EXPECT_EQ (normalisedValues(), valuesBefore) << "index " << index;
        EXPECT_EQ (processor->presetSnapshot, snapshotBefore) << "index " << index;
    }
}

TEST_F (LoadingFixture, withoutUserPresetsIndex127LoadsImpactAnd128DoesNothing)
{
    processor->loadPreset (127);
    EXPECT_EQ (processor->presetIndex, 127);
    EXPECT_EQ (plain ("algorithm"), 5.0f);
    EXPECT_EQ (plain ("rev_size"), 0.9f);

    // Index 128 is the first user slot, which is empty here, so preset 127 stays selected.
    processor->loadPreset (128);
    EXPECT_EQ (processor->presetIndex, 127);
}

TEST_F (LoadingFixture, masterAndBendRangeSurviveLoadingSubBoom)
{
    // Neither value belongs to a preset: a load puts both back after resetting the parameters.
    setPlain ("master", 0.3f);
    setPlain ("bend_range", 7.0f);
    processor->loadPreset (0);
    EXPECT_FLOAT_EQ (plain ("master"), 0.3f);
    EXPECT_FLOAT_EQ (plain ("bend_range"), 7.0f);
}

TEST_F (LoadingFixture, everyFactoryPresetLeavesOnlyItsOwnValuesAndDefaults)
{
    for (int index = 0; index < numFactoryPresets; ++index)
    {
        scrambleEveryParameter();
        // Read after the scramble, because the load must keep the scrambled values of these two,
        // not their defaults.
        const float master = plain ("master");
        const float bendRange = plain ("bend_range");
        processor->loadPreset (index);

        const auto& preset = factoryPresets[(size_t) index];
        const auto pairs = pairsOf (preset);
        for (auto* p : processor->getParameters())
        {
            auto& ranged = *dynamic_cast<juce::RangedAudioParameter*> (p);
            const auto id = ranged.getParameterID();
            // Allows for snapping to the parameter's step: a step of 0.01 tolerates 0.005. The
            // floor of 0.0001 covers parameters without a step, where half the interval would be
            // 0.
            const auto halfStep = std::max (ranged.getNormalisableRange().interval * 0.5f, 1.0e-4f);
            // The default serves unless a rule below replaces it. The two kept parameters come
            // first, then the preset's own pairs, with lfo_wave capped at 1 because a stored 2
            // lies past the last choice.
            float expected = ranged.convertFrom0to1 (ranged.getDefaultValue());
            if (id == "master")
                expected = master;
            else if (id == "bend_range")
                expected = bendRange;
            else if (const auto pair = pairs.find (id.toStdString()); pair != pairs.end())
                expected = id == "lfo_wave" ? std::min (pair->second, 1.0f) : pair->second;
            EXPECT_NEAR (plain (id), expected, halfStep) << preset.name << ": " << id;
        }
    }
}

TEST_F (LoadingFixture, neverSetParametersStandAtTheirDefaultsAfterAnyLoad)
{
    // These three must differ from their defaults beforehand, or the checks would pass without any
    // reset. They also rely on preset 56 not setting them to anything else.
    setPlain ("op4_wave", 3.0f);
    setPlain ("op4_fine", 40.0f);
    setPlain ("rev_damp", 0.9f);
    processor->loadPreset (56);
    EXPECT_EQ (plain ("op4_wave"), 0.0f);
    EXPECT_EQ (plain ("op4_fine"), 0.0f);
    EXPECT_FLOAT_EQ (plain ("rev_damp"), 0.5f);
}

TEST_F (LoadingFixture, presetsHoldingLfoWaveTwoLoadTheTriangle)
{
    for (const int index : { 99, 122, 124 })
    {
        // Starting at 0 shows that the 1 comes from the load and not from the preceding preset in
        // the loop.
        setPlain ("lfo_wave", 0.0f);
        processor->loadPreset (index);
        EXPECT_EQ (plain ("lfo_wave"), 1.0f) << factoryPresets[(size_t) index].name;
    }
}

TEST_F (LoadingFixture, aLoadNotifiesEveryDefaultEveryPairAndBothRestores)
{
    CountingListener listener;
    processor->addListener (&listener);
    processor->loadPreset (0);
    // The listener is a local, so it has to be removed before it goes out of scope.
    processor->removeListener (&listener);

    // A load notifies once per parameter for the defaults, once per pair, and twice for putting
    // back master and bend_range. A preset of 30 pairs thus gives 32 more than the number of
    // parameters, and skipping unchanged values would break this count.
    const auto pairCount = static_cast<int> (factoryPresets[0].end - factoryPresets[0].begin);
    EXPECT_EQ (listener.changes, processor->getParameters().size() + pairCount + 2);
}

TEST_F (LoadingFixture, modifiedFollowsAMoveAndClearsWhenMovedExactlyBack)
{
    processor->loadPreset (10);
    EXPECT_FALSE (processor->isPresetModified());

    auto& cutoff = parameter ("filter_cutoff");
    const float loaded = cutoff.getValue();
    cutoff.setValueNotifyingHost (loaded - 0.2f);
    EXPECT_TRUE (processor->isPresetModified());

    // Restoring the very same float is enough to clear the flag, which follows from the current
    // values and is not latched by the first edit.
    cutoff.setValueNotifyingHost (loaded);
    EXPECT_FALSE (processor->isPresetModified());
}

TEST_F (LoadingFixture, masterAndBendRangeNeverCountAsModified)
{
    processor->loadPreset (20);
    setPlain ("master", 0.1f);
    setPlain ("bend_range", 12.0f);
    EXPECT_FALSE (processor->isPresetModified());

    // An ordinary parameter still sets the flag, so the check above does not pass merely because
    // changes go unseen.
    setPlain ("macro_space", 0.2f);
    EXPECT_TRUE (processor->isPresetModified());
}

TEST_F (LoadingFixture, loadingTheSamePresetAgainDiscardsEdits)
{
    processor->loadPreset (30);
    const auto loaded = normalisedValues();
    setPlain ("op2_level", 0.1f);
    setPlain ("algorithm", 7.0f);
    ASSERT_TRUE (processor->isPresetModified());

    processor->loadPreset (30);
    EXPECT_EQ (normalisedValues(), loaded);
    EXPECT_FALSE (processor->isPresetModified());
}

TEST_F (LoadingFixture, withoutAPresetOrAFittingSnapshotNothingReadsAsModified)
{
    setPlain ("op1_level", 0.2f);
    EXPECT_FALSE (processor->isPresetModified());

    // A snapshot now exists and the level moves away from it, which leaves the absent preset as
    // the only reason for an unmodified reading.
    processor->captureSnapshot();
    setPlain ("op1_level", 0.9f);
    EXPECT_FALSE (processor->isPresetModified()) << "no preset is selected";

    processor->loadPreset (40);
    setPlain ("op1_level", 0.2f);
    // One entry short, the snapshot no longer matches the parameter list, and the edited level
    // must still not read as a change.
    processor->presetSnapshot.pop_back();
    EXPECT_FALSE (processor->isPresetModified()) << "a snapshot that does not fit";
    processor->presetSnapshot.clear();
    EXPECT_FALSE (processor->isPresetModified()) << "no snapshot";
}

TEST_F (LoadingFixture, userPresetPairsApplyInOrderThroughTheParametersOwnConversion)
{
    addUserPreset ("Edge Cases", {
                                     { "op1_level", 50.0f },      // above the range
                                     { "no_such_parameter", 0.3f },
                                     { "Op2_Level", 0.1f },       // ids are case-sensitive
                                     { "lfo_wave", 2.0f },        // past the last choice
                                     { "filter_cutoff", 800.4f }, // between steps
                                     { "dly_mix", 0.2f },
                                     { "dly_mix", 0.6f },         // the later value wins
                                     { "op3_attack", -4.0f },     // below the range
                                 });
    processor->loadPreset (numFactoryPresets);

    EXPECT_EQ (processor->presetIndex, numFactoryPresets);
    EXPECT_FLOAT_EQ (plain ("op1_level"), 1.0f);
    // 0.7 is the value op2_level has without the pair, so the differently spelled id was ignored
    // rather than matched.
    EXPECT_FLOAT_EQ (plain ("op2_level"), 0.7f);
    EXPECT_EQ (plain ("lfo_wave"), 1.0f);
    // The request of 800.4 snaps to the nearest step.
    EXPECT_FLOAT_EQ (plain ("filter_cutoff"), 800.0f);
    EXPECT_FLOAT_EQ (plain ("dly_mix"), 0.6f);
    // -4 is clamped to the lower end of the range, 0.001, just as 50 became 1 for op1_level.
    EXPECT_FLOAT_EQ (plain ("op3_attack"), 0.001f);
    EXPECT_FALSE (processor->isPresetModified());
}

TEST_F (LoadingFixture, theSnapshotHoldsTheValuesTheParametersReallyTook)
{
    // Both values fall between steps of 0.01, so what was asked for differs from what the
    // parameters take: 0.707 becomes 0.71 and 3.333 becomes 3.33. A snapshot of the requested
    // values would make a freshly loaded preset read as modified.
    addUserPreset ("Snapped", { { "filter_reso", 0.707f }, { "op1_coarse", 3.333f } });
    processor->loadPreset (numFactoryPresets);

    const auto& parameters = processor->getParameters();
    // The sizes must agree before the loop indexes the snapshot by parameter position.
    ASSERT_EQ (processor->presetSnapshot.size(), (size_t) parameters.size());
    for (int i = 0; i < parameters.size(); ++i)
        EXPECT_EQ (processor->presetSnapshot[(size_t) i], parameters[i]->getValue()) << i;
    EXPECT_FLOAT_EQ (plain ("filter_reso"), 0.71f);
    EXPECT_FLOAT_EQ (plain ("op1_coarse"), 3.33f);
}
