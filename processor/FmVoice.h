#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

// Placeholder voice, silent, until the FM voice lands.
class FmVoice : public juce::SynthesiserVoice
{
public:
    FmVoice (juce::AudioProcessorValueTreeState& parameters,
             const std::atomic<float>* pitchBend,
             const std::atomic<float>* modWheel);

    bool canPlaySound (juce::SynthesiserSound*) override { return true; }
    void startNote (int, float, juce::SynthesiserSound*, int) override {}
    void stopNote (float, bool) override { clearCurrentNote(); }
    void pitchWheelMoved (int) override {}
    void controllerMoved (int, int) override {}
    void renderNextBlock (juce::AudioBuffer<float>&, int, int) override {}
};
