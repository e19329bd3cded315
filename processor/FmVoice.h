#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/VoiceEngine.h"

#include <array>
#include <atomic>
#include <optional>

// One voice of the synthesiser: four operators wired by an algorithm, with a
// pitch envelope, an LFO that acts through the modulation wheel, and the
// processor's pitch wheel. It reads its parameters through raw-value pointers
// resolved once, so the audio thread never looks anything up by name.
class FmVoice : public juce::SynthesiserVoice
{
public:
    FmVoice (juce::AudioProcessorValueTreeState& parameters,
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

    // The start of the next renderNextBlock, taken ahead so that a
    // synthesiser can step the envelopes of all its voices together: the
    // settings, then the block's first chunk's moving envelopes as lanes.
    // Returns how many lanes it wrote, or -1 for a silent voice. After the
    // lanes have stepped, envelopesStepped takes them back.
    int beginBlock (int numSamples, envelopelanes::Lane* lanes);
    void envelopesStepped (const envelopelanes::Lane* lanes, int count);

    // Rebuilds the engine's macro-adjusted parameter copy and hands the
    // envelope settings to the five envelopes, leaving their progress alone.
    void updateParameters();

    const VoiceEngine& getEngine() const { return engine; }

private:
    using RawValue = const std::atomic<float>*;
    using OperatorValues = std::array<RawValue, numOperators>;

    void updateWheelTargets();
    void takeSettings();

    RawValue pitchBendValue = nullptr;
    RawValue modWheelValue = nullptr;
    RawValue algorithmValue = nullptr;
    OperatorValues waveValues {};
    OperatorValues coarseValues {};
    OperatorValues fineValues {};
    OperatorValues levelValues {};
    OperatorValues attackValues {};
    OperatorValues decayValues {};
    OperatorValues sustainValues {};
    OperatorValues releaseValues {};
    RawValue pitchAttackValue = nullptr;
    RawValue pitchDecayValue = nullptr;
    RawValue pitchSustainValue = nullptr;
    RawValue pitchReleaseValue = nullptr;
    RawValue pitchDepthValue = nullptr;
    RawValue lfoRateValue = nullptr;
    RawValue lfoWaveValue = nullptr;
    RawValue lfoPitchValue = nullptr;
    RawValue lfoLevelValue = nullptr;
    RawValue macroBrightnessValue = nullptr;
    RawValue macroMovementValue = nullptr;
    RawValue macroBodyValue = nullptr;
    RawValue macroSpaceValue = nullptr;
    RawValue bendRangeValue = nullptr;
    VoiceEngine engine;
    std::optional<VoiceParams> loadedParams;
    VoiceMacros loadedMacros;
    bool stretchStale = true;
    bool blockBegun = false;
    // The rate the engine's bendCoef and modCoef were last worked out for.
    double coefficientRate = 0.0;
};
