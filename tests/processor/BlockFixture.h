#pragma once

#include "processor/FmSynthAudioProcessor.h"
#include "support/TemporaryHome.h"

#include <functional>
#include <limits>
#include <memory>

// A voice that adds a scripted signal to every channel, so the filter, the
// effects, the master gain and the guard can be checked against known input.
// The synthesiser renders every voice whether or not it plays a note.
class ScriptedVoice : public juce::SynthesiserVoice
{
public:
    // Sample value for (channel, absolute sample position); channels get
    // different signals so cross-talk shows.
    std::function<float (int channel, long long position)> signal;
    long long position = 0;

    bool canPlaySound (juce::SynthesiserSound*) override { return true; }
    void startNote (int, float, juce::SynthesiserSound*, int) override {}
    void stopNote (float, bool) override { clearCurrentNote(); }
    void pitchWheelMoved (int) override {}
    void controllerMoved (int, int) override {}
    void renderNextBlock (juce::AudioBuffer<float>& buffer, int start, int numSamples) override
    {
        for (int i = 0; i < numSamples; ++i, ++position)
            for (int c = 0; c < buffer.getNumChannels(); ++c)
                if (signal)
                    buffer.addSample (c, start + i, signal (c, position));
    }
    using juce::SynthesiserVoice::renderNextBlock;
};

inline float testSignal (int channel, long long position)
{
    const auto t = static_cast<double> (position);
    return static_cast<float> (0.4 * std::sin (t * (0.031 + 0.007 * channel)) + 0.2 * std::sin (t * 0.0023 * (channel + 1)));
}

struct BlockFixture
{
    TemporaryHome home;
    FmSynthAudioProcessor processor;
    ScriptedVoice* voice = nullptr;

    // Replaces the FM voices by one scripted voice.
    void useScriptedVoice (std::function<float (int, long long)> signal = testSignal)
    {
        processor.synth.clearVoices();
        voice = static_cast<ScriptedVoice*> (processor.synth.addVoice (new ScriptedVoice()));
        voice->signal = std::move (signal);
    }

    void set (const char* id, float plainValue)
    {
        auto* p = processor.parameters.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
    }

    float raw (const char* id) { return processor.parameters.getRawParameterValue (id)->load(); }

    juce::AudioBuffer<float> run (int numSamples, int numChannels = 2)
    {
        juce::MidiBuffer midi;
        return run (numSamples, midi, numChannels);
    }

    juce::AudioBuffer<float> run (int numSamples, juce::MidiBuffer& midi, int numChannels = 2)
    {
        juce::AudioBuffer<float> buffer (numChannels, numSamples);
        buffer.clear();
        processor.processBlock (buffer, midi);
        return buffer;
    }
};
