#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <ostream>
#include <string>
#include <vector>

// Playing that makes the synthesiser steal voices in each of the ways a
// musician gets there, as the MIDI of one block after another.
struct RealtimeScenario
{
    std::string name;
    int blockSize;
    int blocks;
    // Events of block `block`, added to `midi`; the buffer has room for them.
    void (*addEvents) (int block, int blockSize, juce::MidiBuffer& midi);
    // Parameters (by name) set before playing, as plain 0-1 values.
    std::vector<std::pair<const char*, float>> settings {};
};

inline void PrintTo (const RealtimeScenario& scenario, std::ostream* os) { *os << scenario.name; }

namespace realtimescenarios
{
constexpr int voices = 16;

inline int noteFor (int index) { return 24 + (index * 7) % 80; }

// Sixteen held notes fill every voice; from then on each block brings one
// more, which must take a voice that is still held.
inline void stealsWithEveryVoiceHeld (int block, int blockSize, juce::MidiBuffer& midi)
{
    if (block == 0)
        for (int n = 0; n < voices; ++n)
            midi.addEvent (juce::MidiMessage::noteOn (1, 30 + n, 0.9f), 0);
    else
        midi.addEvent (juce::MidiMessage::noteOn (1 + block % 16, noteFor (block), 0.9f), (block * 13) % blockSize);
}

// Every voice is in a long release when the next notes come.
inline void stealsVoicesInRelease (int block, int blockSize, juce::MidiBuffer& midi)
{
    const int n = block % 20;
    midi.addEvent (juce::MidiMessage::noteOn (1, noteFor (block), 0.8f), (block * 29) % blockSize);
    midi.addEvent (juce::MidiMessage::noteOff (1, noteFor (block)), blockSize - 1);
    if (n == 0)
        for (int i = 0; i < voices; ++i)
            midi.addEvent (juce::MidiMessage::noteOn (2, 60 + i, 0.8f), i);
    if (n == 1)
        for (int i = 0; i < voices; ++i)
            midi.addEvent (juce::MidiMessage::noteOff (2, 60 + i), i);
}

// The sustain pedal keeps every released note sounding, then lets go.
inline void stealsUnderTheSustainPedal (int block, int blockSize, juce::MidiBuffer& midi)
{
    const int phase = block % 64;
    if (phase == 0)
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, 127), 0);
    midi.addEvent (juce::MidiMessage::noteOn (1, noteFor (block), 0.7f), (block * 5) % blockSize);
    midi.addEvent (juce::MidiMessage::noteOff (1, noteFor (block)), blockSize - 1);
    if (phase == 50)
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, 0), blockSize / 2);
    if (phase == 20)
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 66, 127), 3); // sostenuto
    if (phase == 40)
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 66, 0), 3);
}

// A new sixteen-note chord in every block, all at one sample or spread.
inline void sixteenNoteChords (int block, int blockSize, juce::MidiBuffer& midi)
{
    const int at = block % 2 == 0 ? (block * 11) % blockSize : -1;
    for (int n = 0; n < voices; ++n)
    {
        const int note = noteFor (block * voices + n);
        midi.addEvent (juce::MidiMessage::noteOn (1 + n % 4, note, 0.8f), at >= 0 ? at : (n * blockSize) / voices);
        if (block % 3 == 2)
            midi.addEvent (juce::MidiMessage::noteOff (1 + n % 4, note), blockSize - 1);
    }
}

// One note on every sample of the block, then each block one note one
// sample later than the block before.
inline void notesAtEverySampleOffset (int block, int blockSize, juce::MidiBuffer& midi)
{
    if (block % 16 == 0)
        for (int i = 0; i < blockSize; ++i)
            midi.addEvent (juce::MidiMessage::noteOn (1, noteFor (i), 0.6f), i);
    midi.addEvent (juce::MidiMessage::noteOn (3, noteFor (block), 0.9f), block % blockSize);
    midi.addEvent (juce::MidiMessage::noteOff (3, noteFor (block + 40)), (block * 3) % blockSize);
}

// Long releases, so that released voices are still sounding when stolen.
inline const std::vector<std::pair<const char*, float>> longReleases {
    { "Op 1 Release", 1.0f }, { "Op 2 Release", 1.0f }, { "Op 3 Release", 1.0f }, { "Op 4 Release", 1.0f }
};

inline std::vector<RealtimeScenario> all()
{
    return {
        { "stealsWithEveryVoiceHeld", 512, 120, stealsWithEveryVoiceHeld },
        { "stealsVoicesInRelease", 256, 200, stealsVoicesInRelease, longReleases },
        { "stealsUnderTheSustainPedal", 128, 300, stealsUnderTheSustainPedal, longReleases },
        { "sixteenNoteChordsInOneBlock", 333, 90, sixteenNoteChords },
        { "notesAtEverySampleOffset", 256, 256, notesAtEverySampleOffset },
    };
}
} // namespace realtimescenarios
