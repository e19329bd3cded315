/*
 * Plays a phrase on a fresh processor, block by block as a host would, and collects the output as
 * one stereo signal. Since each call builds its own processor, nothing carries over from one
 * rendering to the next.
 */
#include "presets/tools/PresetPhrase.h"

#include "processor/FmSynthAudioProcessor.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int blockSize = 512;

int samplesIn (double seconds)
{
    return static_cast<int> (std::lround (seconds * phraseSampleRate));
}
} // namespace

int noteOffSample (const PresetPhrase& phrase)
{
    return samplesIn (phrase.heldSeconds);
}

StereoSignal renderPhrase (int presetIndex, const PresetPhrase& phrase)
{
    FmSynthAudioProcessor processor;
    processor.loadPreset (presetIndex);
    processor.prepareToPlay (phraseSampleRate, blockSize);

    const auto release = noteOffSample (phrase);
    const auto total = release + samplesIn (phrase.tailSeconds);

    StereoSignal signal;
    signal.sampleRate = phraseSampleRate;
    signal.left.reserve ((size_t) total);
    signal.right.reserve ((size_t) total);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (int start = 0; start < total; start += blockSize)
    {
        // The last block may be shorter: 5 s are 240000 samples, 468 full blocks and one of 384.
        const auto length = std::min (blockSize, total - start);
        buffer.setSize (2, length, false, false, true);
        midi.clear();
        for (const auto note : phrase.notes)
        {
            if (start == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) phraseVelocity), 0);
            // Exactly one block can contain the release, and the event is placed relative to its
            // start. A hold of 2 s ends at sample 96000, in the block from 95744, at offset 256.
            if (start <= release && release < start + length)
                midi.addEvent (juce::MidiMessage::noteOff (1, note), release - start);
        }
        processor.processBlock (buffer, midi);
        signal.left.insert (signal.left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + length);
        signal.right.insert (signal.right.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + length);
    }
    return signal;
}
