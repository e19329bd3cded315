#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/VoiceEngine.h"
#include "processor/VoiceSettings.h"

#include <array>
#include <atomic>
#include <cstdint>

// One voice of the synthesiser: four operators wired by an algorithm, with a
// pitch envelope, an LFO that acts through the modulation wheel, and the
// processor's pitch wheel. It copies its sound settings from the voices'
// shared settings, and reads the wheels through raw-value pointers resolved
// once, so the audio thread never looks anything up by name.
class FmVoice : public juce::SynthesiserVoice
{
public:
    FmVoice (juce::AudioProcessorValueTreeState& parameters,
             VoiceSettings& sharedSettings,
             const std::atomic<float>* pitchBend,
             const std::atomic<float>* modWheel);
    ~FmVoice() override = default;

    bool canPlaySound (juce::SynthesiserSound*) override;
    void startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound*, int currentPitchWheelPosition) override;
    void stopNote (float velocity, bool allowTailOff) override;
    void pitchWheelMoved (int) override;
    void controllerMoved (int, int) override;
    void renderNextBlock (juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples) override;
    using juce::SynthesiserVoice::renderNextBlock;

    // Rebuilds the engine's macro-adjusted parameter copy from the shared
    // settings, when they moved since it last did, and hands the envelope
    // settings to the five envelopes, leaving their progress alone.
    void updateParameters();

    const VoiceEngine& getEngine() const { return engine; }

private:
    using RawValue = const std::atomic<float>*;

    void updateWheelTargets();

    VoiceSettings& settings;
    RawValue pitchBendValue = nullptr;
    RawValue modWheelValue = nullptr;
    RawValue bendRangeValue = nullptr;
    VoiceEngine engine;
    std::uint64_t takenGeneration = 0;
    bool stretchStale = true;
};
