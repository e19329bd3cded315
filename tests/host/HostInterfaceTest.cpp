/*
 * Checks what a host sees of the built plug-in before it plays anything: the bundle's layout,
 * description, buses, MIDI directions, parameter list and tail length. The fixture loads a new
 * instance for each of its tests, while the bundle test uses no fixture and so still reports on
 * the files when loading fails. The expected names are written out by hand, so a renamed, added or
 * reordered parameter shows up as a failure.
 */
#include <gtest/gtest.h>

#include "LoadedPlugin.h"

namespace
{
class HostInterface : public ::testing::Test
{
protected:
    void SetUp() override
    {
        loaded = loadBuiltPlugin();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so plugin() can
        // dereference the instance without a check of its own.
        ASSERT_NE (loaded.instance, nullptr) << loaded.error;
    }

    juce::AudioPluginInstance& plugin() { return *loaded.instance; }

    LoadedPlugin loaded;
};

// Order matters, since the test compares by index. There are 1 + 4 * 8 + 27 = 60 names:
// "Algorithm" is 0, "Op 2 Waveform" is 1 + 8 = 9 and "Pitch Env Attack" is 33.
juce::StringArray expectedParameterNames()
{
    juce::StringArray names { "Algorithm" };
    for (int n = 1; n <= 4; ++n)
        for (const auto* name : { "Waveform", "Ratio Coarse", "Ratio Fine", "Level", "Attack", "Decay", "Sustain", "Release" })
            names.add ("Op " + juce::String (n) + " " + name);
    names.addArray ({ "Pitch Env Attack", "Pitch Env Decay", "Pitch Env Sustain", "Pitch Env Release",
                      "Pitch Env Depth", "LFO Waveform", "LFO Rate", "LFO Pitch Depth", "LFO Level Depth",
                      "Filter Type", "Filter Cutoff", "Filter Resonance", "Reverb Mix", "Reverb Size",
                      "Reverb Damping", "Delay Time", "Delay Feedback", "Delay Mix", "Chorus Rate",
                      "Chorus Depth", "Chorus Mix", "Master Volume", "Pitch Bend Range", "Brightness",
                      "Movement", "Body", "Space" });
    return names;
}
} // namespace

TEST (HostModule, theBundleIsARealVst3ModuleInTheBuildTree)
{
    const auto bundle = builtBundle();
    EXPECT_TRUE (bundle.isDirectory()) << bundle.getFullPathName();
    EXPECT_EQ (bundle.getFileName(), "Velorin Synth.vst3");
    EXPECT_TRUE (bundleBinary (bundle).existsAsFile()) << bundleBinary (bundle).getFullPathName();
}

TEST_F (HostInterface, describesItselfAsTheVelorinInstrument)
{
    const auto& d = loaded.description;
    EXPECT_EQ (d.name, "Velorin Synth");
    EXPECT_EQ (d.manufacturerName, "Orvak Tonefold");
    EXPECT_EQ (d.version, "1.0.0");
    EXPECT_EQ (d.pluginFormatName, "VST3");
    EXPECT_TRUE (d.isInstrument);
    EXPECT_TRUE (d.category.contains ("Instrument")) << d.category;
    EXPECT_TRUE (d.category.contains ("Synth")) << d.category;
    EXPECT_EQ (d.numInputChannels, 0);
    EXPECT_EQ (d.numOutputChannels, 2);
    EXPECT_EQ (plugin().getName(), "Velorin Synth");
}

TEST_F (HostInterface, hasNoInputBusAndOneStereoOutputNamedOutput)
{
    EXPECT_EQ (plugin().getBusCount (true), 0);
    // This must be fatal, because getBus returns null for a bus that does not exist and the lines
    // below use the pointer.
    ASSERT_EQ (plugin().getBusCount (false), 1);
    const auto* output = plugin().getBus (false, 0);
    EXPECT_EQ (output->getName(), "Output");
    EXPECT_EQ (output->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE (output->isEnabled());
}

TEST_F (HostInterface, takesMidiInAndSendsNoMidiOut)
{
    EXPECT_TRUE (plugin().acceptsMidi());
    EXPECT_FALSE (plugin().producesMidi());
}

// JUCE 7's VST3 client also lists one hidden, non-automatable parameter per
// MIDI channel and controller, through which hosts deliver controller changes
// as MIDI; a host offers only the automatable ones to the user.
TEST_F (HostInterface, automatesTheSixtyParametersInHostOrderThenBypass)
{
    const auto expected = expectedParameterNames();
    juce::Array<juce::AudioProcessorParameter*> automatable;
    for (auto* parameter : plugin().getParameters())
        if (parameter->isAutomatable())
            automatable.add (parameter);

    // 60 names plus the bypass make 61. A shorter list has to stop the test here, or the loop
    // would call getName on a null element.
    ASSERT_EQ (automatable.size(), expected.size() + 1);
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ (automatable[i]->getName (100), expected[i]) << "index " << i;

    auto* bypass = plugin().getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (bypass, automatable.getLast());
    EXPECT_EQ (bypass->getName (100), "Bypass");

    for (auto* parameter : plugin().getParameters())
        if (! parameter->isAutomatable())
            EXPECT_TRUE (parameter->getName (100).startsWith ("MIDI CC ")) << parameter->getName (100);
}

TEST_F (HostInterface, reportsATailOfThreeSeconds)
{
    EXPECT_DOUBLE_EQ (plugin().getTailLengthSeconds(), 3.0);
}
