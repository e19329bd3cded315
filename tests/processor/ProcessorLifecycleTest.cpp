/*
 * Checks what a newly built processor tells its host and holds inside: buses, MIDI roles, program
 * answers, tail length, start values and the synthesiser's voices and sound. GoogleTest builds a
 * new fixture for each test, so parameters or programs changed in one test can't leak into
 * another. The last test leaves the fixture aside and builds processors through the plugin's
 * factory function, the way a host gets them.
 */
#include <gtest/gtest.h>

#include "processor/FmSynthAudioProcessor.h"

namespace
{
class ProcessorLifecycle : public ::testing::Test
{
protected:
    FmSynthAudioProcessor processor;
};
} // namespace

TEST_F (ProcessorLifecycle, hasNoInputAndOneEnabledStereoOutputNamedOutput)
{
    EXPECT_EQ (processor.getBusCount (true), 0);
    // This has to be an assertion that ends the test: the lines below dereference the bus at index
    // 0, which exists only if the count is right.
    ASSERT_EQ (processor.getBusCount (false), 1);
    const auto* bus = processor.getBus (false, 0);
    EXPECT_EQ (bus->getName(), "Output");
    EXPECT_EQ (bus->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE (bus->isEnabledByDefault());
    EXPECT_TRUE (bus->isEnabled());
}

TEST_F (ProcessorLifecycle, acceptsMidiAndProducesNone)
{
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
}

TEST_F (ProcessorLifecycle, givesItsFixedAnswers)
{
    EXPECT_EQ (processor.getName(), "Velorin Synth");
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
}

TEST_F (ProcessorLifecycle, programNameIsDefaultForEveryIndex)
{
    for (const int index : { 0, -1, 1, 5, 1000 })
        EXPECT_EQ (processor.getProgramName (index), "Default") << "index " << index;
}

TEST_F (ProcessorLifecycle, programChangesAndRenamesHaveNoEffect)
{
    // Index 5 lies outside the single program, so the current index must stay 0 and the rename
    // must leave the fixed name alone.
    processor.setCurrentProgram (5);
    processor.changeProgramName (0, "Renamed");
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Default");
}

TEST_F (ProcessorLifecycle, tailIsThreeSecondsWhateverTheEffects)
{
    EXPECT_EQ (processor.getTailLengthSeconds(), 3.0);
    // setValueNotifyingHost takes a normalised value, so 0.0 means the bottom of each mix
    // parameter's range.
    for (const auto* id : { "rev_mix", "dly_mix" })
        processor.parameters.getParameter (id)->setValueNotifyingHost (0.0f);
    EXPECT_EQ (processor.getTailLengthSeconds(), 3.0);
}

TEST_F (ProcessorLifecycle, startsWithNoPresetUnitScaleAndCentredWheels)
{
    EXPECT_EQ (processor.presetIndex, -1);
    EXPECT_EQ (processor.editorScale.load(), 1.0f);
    EXPECT_EQ (processor.pitchBendValue.load(), 0.0f);
    EXPECT_EQ (processor.modWheelValue.load(), 0.0f);
    EXPECT_EQ (processor.modWheelSmoothed, 0.0f);
    EXPECT_EQ (processor.currentSampleRate, 44100.0);
    EXPECT_TRUE (processor.presetSnapshot.empty());
}

TEST_F (ProcessorLifecycle, synthesiserHoldsSixteenVoicesAndOneSound)
{
    EXPECT_EQ (processor.synth.getNumVoices(), 16);
    EXPECT_EQ (processor.synth.getNumSounds(), 1);
    auto* sound = processor.synth.getSound (0).get();
    ASSERT_NE (sound, nullptr);
    for (const int note : { 0, 60, 127 })
        EXPECT_TRUE (sound->appliesToNote (note));
    for (const int channel : { 1, 10, 16 })
        EXPECT_TRUE (sound->appliesToChannel (channel));
    for (int i = 0; i < processor.synth.getNumVoices(); ++i)
        EXPECT_TRUE (processor.synth.getVoice (i)->canPlaySound (sound));
}

TEST (ProcessorCreation, createPluginFilterMakesAFreshProcessorEachTime)
{
    // The factory hands over ownership as a raw pointer. Both objects stay alive until the end of
    // the test, so different addresses prove that there are two instances.
    std::unique_ptr<juce::AudioProcessor> first (createPluginFilter());
    std::unique_ptr<juce::AudioProcessor> second (createPluginFilter());
    ASSERT_NE (dynamic_cast<FmSynthAudioProcessor*> (first.get()), nullptr);
    ASSERT_NE (dynamic_cast<FmSynthAudioProcessor*> (second.get()), nullptr);
    EXPECT_NE (first.get(), second.get());
    EXPECT_EQ (first->getParameters().size(), 60);
}
