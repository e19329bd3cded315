#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The synthesiser's single sound: every voice plays every note on every channel.
struct AllNotesSound : public juce::SynthesiserSound
{
    bool appliesToNote (int) override { return true; }
    bool appliesToChannel (int) override { return true; }
};
