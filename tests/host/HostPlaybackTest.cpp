/*
 * Plays MIDI through the loaded plug-in block by block and measures the sound that comes out. Each
 * test prepares an instance, collects the whole output with render, and then looks at ranges of it
 * by sample index, counted from the first block. One test follows a single note from onset to
 * silence, the other compares the two channels with the effect mixes at zero.
 */
#include <gtest/gtest.h>

#include "LoadedPlugin.h"

#include <cmath>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

struct Rendered
{
    std::vector<float> left, right;
};

// Runs `blocks` blocks; `midiAt` gives each block's events.
Rendered render (juce::AudioPluginInstance& plugin, int blocks, const std::function<void (int, juce::MidiBuffer&)>& midiAt)
{
    Rendered out;
    juce::AudioBuffer<float> buffer (2, blockSize);
    for (int b = 0; b < blocks; ++b)
    {
        juce::MidiBuffer midi;
        midiAt (b, midi);
        // The buffer is reused, so without this the last block's output would go back in as this
        // block's contents.
        buffer.clear();
        plugin.processBlock (buffer, midi);
        out.left.insert (out.left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
        out.right.insert (out.right.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + blockSize);
    }
    return out;
}

// Largest absolute value in [from, to), cut off at the end of the samples. An empty range gives 0,
// so a silence check proves something only if its range holds samples.
float peak (const std::vector<float>& samples, size_t from, size_t to)
{
    float result = 0.0f;
    for (size_t i = from; i < to && i < samples.size(); ++i)
        result = std::max (result, std::abs (samples[i]));
    return result;
}

// Frequency from the rising zero crossings in [from, to).
double frequencyOf (const std::vector<float>& samples, size_t from, size_t to)
{
    // n rising crossings span n - 1 whole periods, hence the division of crossings - 1 by the
    // distance from first to last. For instance, 5 crossings over 400 samples give 4 * 48000 / 400
    // = 480 Hz. Fewer than two crossings give 0. Unlike peak, this does not clamp, so `to` must
    // not exceed the size.
    size_t first = 0, last = 0;
    int crossings = 0;
    for (size_t i = from + 1; i < to; ++i)
        if (samples[i - 1] < 0.0f && samples[i] >= 0.0f)
        {
            if (crossings++ == 0)
                first = i;
            last = i;
        }
    return crossings > 1 ? (crossings - 1) * sampleRate / static_cast<double> (last - first) : 0.0;
}
}

TEST (HostPlayback, noteSixtyNineSoundsAtFourHundredFortyHertzThroughItsReleaseThenFallsSilent)
{
    auto loaded = loadBuiltPlugin (sampleRate, blockSize);
    ASSERT_NE (loaded.instance, nullptr) << loaded.error;
    auto& plugin = *loaded.instance;
    plugin.enableAllBuses();
    plugin.prepareToPlay (sampleRate, blockSize); // switching the component on, as a host does

    constexpr int noteOffBlock = 94; // about one second held
    const auto out = render (plugin, 300, [] (int block, juce::MidiBuffer& midi) {
        if (block == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 69, 0.8f), 0);
        if (block == noteOffBlock)
            midi.addEvent (juce::MidiMessage::noteOff (1, 69), 0);
    });

    // 94 * 512 = 48128 samples. The ranges below start 0.1 s or 0.2 s after the note-on, which
    // keeps the onset out of the measurement.
    const size_t noteOff = noteOffBlock * blockSize;
    EXPECT_GT (peak (out.left, 4800, noteOff), 0.05f);
    EXPECT_GT (peak (out.right, 4800, noteOff), 0.05f);
    EXPECT_NEAR (frequencyOf (out.left, 9600, noteOff), 440.0, 2.0);
    EXPECT_NEAR (frequencyOf (out.right, 9600, noteOff), 440.0, 2.0);

    // The default release is 0.3 s: still sounding 0.1 s after the note-off,
    // silent well after it.
    EXPECT_GT (peak (out.left, noteOff, noteOff + 4800), 0.01f);
    // The render has 300 * 512 = 153600 samples and this range starts at 48128 + 96000 = 144128,
    // so 9472 are left to check. Fewer blocks could empty it.
    EXPECT_EQ (peak (out.left, noteOff + 96000, out.left.size()), 0.0f);
    EXPECT_EQ (peak (out.right, noteOff + 96000, out.right.size()), 0.0f);
    plugin.releaseResources();
}

TEST (HostPlayback, withEveryMixAtZeroAndFullMasterBothChannelsAreEqual)
{
    auto loaded = loadBuiltPlugin (sampleRate, blockSize);
    ASSERT_NE (loaded.instance, nullptr) << loaded.error;
    auto& plugin = *loaded.instance;
    plugin.enableAllBuses();
    plugin.prepareToPlay (sampleRate, blockSize); // switching the component on, as a host does

    for (const auto& [name, value] : { std::pair { "Chorus Mix", 0.0f }, { "Delay Mix", 0.0f },
                                       { "Reverb Mix", 0.0f }, { "Master Volume", 1.0f },
                                       { "Filter Type", 0.5f } /* lowpass */ })
    {
        auto* parameter = parameterNamed (plugin, name);
        ASSERT_NE (parameter, nullptr) << name;
        parameter->setValueNotifyingHost (value);
    }

    const auto out = render (plugin, 100, [] (int block, juce::MidiBuffer& midi) {
        // The offsets stagger the four notes inside the first block, from 3 * 48 = 144 to 3 * 76 =
        // 228. They must stay below blockSize.
        if (block == 0)
            for (const int note : { 48, 60, 67, 76 })
                midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.9f), 3 * note);
        if (block == 20)
            midi.addEvent (juce::MidiMessage::pitchWheel (1, 12000), 100);
        if (block == 50)
            midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);
    });

    // Two silent channels would be equal as well, so the sound has to be shown first.
    EXPECT_GT (peak (out.left, 0, out.left.size()), 0.05f);
    plugin.releaseResources();
    for (size_t i = 0; i < out.left.size(); ++i)
        ASSERT_EQ (out.left[i], out.right[i]) << "sample " << i;
}
