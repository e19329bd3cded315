/*
 * Sets up the process for fuzzing and holds the checks that the targets share. A failed check goes
 * through require, which prints its message and aborts, so callers can rely on the condition
 * afterwards.
 */
#include "FuzzSupport.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "presets/FactoryPresets.h"
#include "support/TemporaryHome.h"

namespace FuzzSupport
{
void initialise()
{
    // Comes first so that the framework already starts under the temporary HOME.
    TemporaryHome::installProcessWide();

    // Never shut down again: libFuzzer leaves through exit(), where the
    // framework's own statics may already be gone.
    juce::initialiseJuce_GUI();
}

void require (bool condition, const char* what)
{
    if (condition)
        return;

    std::fprintf (stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

void requireSaneProcessor (FmSynthAudioProcessor& processor)
{
    for (auto* parameter : processor.getParameters())
    {
        const auto value = parameter->getValue();
        // NaN fails both comparisons, so it needs no test of its own.
        require (value >= 0.0f && value <= 1.0f, "a parameter left its normalised range or is NaN");
    }

    // User presets are numbered after the factory ones, and −1 stands for no preset.
    const auto numPresets = numFactoryPresets + static_cast<int> (processor.userPresets.size());
    require (processor.presetIndex >= -1 && processor.presetIndex < numPresets, "the preset index names no preset");
}

void requireFiniteAudio (FmSynthAudioProcessor& processor)
{
    constexpr int blockSize = 128;
    processor.prepareToPlay (44100.0, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 64, 0.9f), 0);
    midi.addEvent (juce::MidiMessage::pitchWheel (1, 12000), 3);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, 100), 5);

    for (int block = 0; block < 4; ++block)
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
        // The events belong to the first block only; left in, the note would start again in each
        // block. It stays held through all four, 512 samples in total.
        midi.clear();

        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            for (int i = 0; i < blockSize; ++i)
                require (std::isfinite (buffer.getSample (channel, i)), "a rendered sample is not finite");
    }

    processor.releaseResources();
}
} // namespace FuzzSupport
