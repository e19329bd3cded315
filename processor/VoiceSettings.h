#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/VoiceParams.h"

#include <array>
#include <atomic>
#include <cstdint>

// The sound settings every voice copies, read from the parameters once for
// all voices rather than once per voice. It reads through raw-value pointers
// resolved once, so the audio thread never looks anything up by name; it is
// refreshed and read on the audio thread alone.
class VoiceSettings
{
public:
    explicit VoiceSettings (juce::AudioProcessorValueTreeState& parameters);

    // Reads every setting. The generation moves on whenever a value read
    // differs, bit for bit, from the one read before it.
    void refresh();

    // The settings as the parameters give them, before the macros apply.
    const VoiceParams& params() const { return loadedParams; }
    const VoiceMacros& macros() const { return loadedMacros; }

    // 0 until the first refresh.
    std::uint64_t generation() const { return currentGeneration; }

private:
    using RawValue = const std::atomic<float>*;
    using OperatorValues = std::array<RawValue, numOperators>;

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
    VoiceParams loadedParams;
    VoiceMacros loadedMacros;
    std::uint64_t currentGeneration = 0;
};
