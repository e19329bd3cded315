/*
 * Drives the built plugin module through a fixed performance and hands back its audio as one
 * interleaved float vector. Rendering sets a table of parameters by name, prepares the plugin,
 * then runs block after block with events derived only from the block number, so the input is the
 * same on each run. The write and read functions carry that vector through a file as raw bytes
 * without a header, and an empty vector stands for failure throughout.
 */
#include "RichSound.h"

#include "LoadedPlugin.h"

#include <cmath>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr int blocks = 240; // 1.28 seconds

struct Setting
{
    const char* name;
    float normalised;
};

// Choices are normalised over their items: four waveforms in thirds, ten
// algorithms in ninths.
constexpr Setting settings[] {
    { "Algorithm", 5.0f / 9.0f },  // 4 > 3, 3 > 1, 2 > 1
    { "Op 1 Waveform", 0.0f },        { "Op 2 Waveform", 1.0f / 3.0f },
    { "Op 3 Waveform", 2.0f / 3.0f }, { "Op 4 Waveform", 1.0f },
    { "Op 1 Level", 0.9f },           { "Op 2 Level", 0.6f },
    { "Op 3 Level", 0.5f },           { "Op 4 Level", 0.4f },
    { "Op 2 Ratio Coarse", 0.3f },    { "Op 3 Ratio Fine", 0.62f },
    { "Pitch Env Depth", 0.6f },      { "Pitch Env Sustain", 0.3f },
    { "LFO Waveform", 1.0f },         { "LFO Rate", 0.5f },
    { "LFO Pitch Depth", 0.4f },      { "LFO Level Depth", 0.5f },
    { "Filter Type", 0.5f },          { "Filter Cutoff", 0.45f },
    { "Filter Resonance", 0.3f },     { "Chorus Mix", 0.5f },
    { "Delay Mix", 0.3f },            { "Delay Time", 0.2f },
    { "Reverb Mix", 0.3f },
};

// Two chords, a note stolen back and the wheels moving on every block.
void eventsOf (int block, juce::MidiBuffer& midi)
{
    // Phase runs from 0 to just under 1. The wheel swings 6000 around the centre of 8192, so it
    // stays within 2192 to 14192, inside MIDI's 14-bit range of 0 to 16383.
    const auto phase = static_cast<double> (block) / blocks;
    midi.addEvent (juce::MidiMessage::pitchWheel (1, 8192 + static_cast<int> (6000.0 * std::sin (12.0 * phase))), 0);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, static_cast<int> (127.0 * std::abs (std::sin (5.0 * phase)))),
                   blockSize / 2);
    if (block == 2)
        for (const int note : { 48, 55, 60, 64 })
            midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.8f), 17);
    // Notes 60 and 64 stay held here, so the five notes of block 120 bring the number of held
    // notes to seven.
    if (block == 90)
        for (const int note : { 48, 55 })
            midi.addEvent (juce::MidiMessage::noteOff (1, note), 101);
    if (block == 120)
        for (const int note : { 67, 71, 74, 79, 84 })
            midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.6f), 5);
    // The last 60 blocks, 0.32 seconds, render what sounds after the notes are released.
    if (block == 180)
        for (const int note : { 60, 64, 67, 71, 74, 79, 84 })
            midi.addEvent (juce::MidiMessage::noteOff (1, note), 200);
}
}

std::vector<float> renderRichSound()
{
    auto loaded = loadBuiltPlugin (sampleRate, blockSize);
    if (loaded.instance == nullptr)
        return {};
    auto& plugin = *loaded.instance;
    plugin.enableAllBuses();
    // A name the plugin does not know ends the rendering with an empty result, so a renamed
    // parameter cannot quietly drop a part of the sound.
    for (const auto& s : settings)
        if (auto* parameter = parameterNamed (plugin, s.name))
            parameter->setValueNotifyingHost (s.normalised);
        else
            return {};
    plugin.prepareToPlay (sampleRate, blockSize);

    std::vector<float> out;
    out.reserve (static_cast<size_t> (2 * blockSize * blocks));
    juce::AudioBuffer<float> buffer (2, blockSize);
    for (int b = 0; b < blocks; ++b)
    {
        juce::MidiBuffer midi;
        eventsOf (b, midi);
        buffer.clear();
        plugin.processBlock (buffer, midi);
        for (int i = 0; i < blockSize; ++i)
            for (int channel = 0; channel < 2; ++channel)
                out.push_back (buffer.getSample (channel, i));
    }
    plugin.releaseResources();
    return out;
}

bool writeRichSound (const juce::File& file)
{
    // A failed rendering leaves an existing file untouched and returns false.
    const auto samples = renderRichSound();
    return ! samples.empty() && file.replaceWithData (samples.data(), samples.size() * sizeof (float));
}

std::vector<float> readRichSound (const juce::File& file)
{
    juce::MemoryBlock data;
    if (! file.loadFileAsData (data))
        return {};
    // The division rounds down, so leftover bytes that do not fill a float are dropped: 10 bytes
    // give two samples.
    std::vector<float> samples (data.getSize() / sizeof (float));
    data.copyTo (samples.data(), 0, samples.size() * sizeof (float));
    return samples;
}
