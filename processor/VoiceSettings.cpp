/*
 * Takes a snapshot of the sound parameters and counts its changes. The constructor resolves each
 * parameter ID to its atomic value; refresh loads through those pointers into local structs and
 * compares them with the last snapshot. Only a difference replaces the snapshot and moves the
 * generation on, so a reader can compare generations instead of settings.
 */
#include "processor/VoiceSettings.h"

#include <cstring>
#include <type_traits>

namespace
{
float load (const std::atomic<float>* value)
{
    // Relaxed order makes each load atomic by itself but orders nothing between parameters, so one
    // snapshot may mix values from before and after a change of several.
    return value->load (std::memory_order_relaxed);
}

int loadChoice (const std::atomic<float>* value)
{
    // The cast drops the fraction, so 2.0 and 2.9 both give 2.
    return static_cast<int> (load (value));
}

// Compares the values as stored, so that a change of sign of a zero counts.
template <typename T>
bool sameBits (const T& a, const T& b)
{
    // memcmp also reads padding, so T must have none; VoiceParams.h asserts the sizes that ensure
    // it.
    static_assert (std::is_trivially_copyable_v<T>);
    return std::memcmp (&a, &b, sizeof (T)) == 0;
}
}

VoiceSettings::VoiceSettings (juce::AudioProcessorValueTreeState& parameters)
{
    // The tree must outlive this object and hold each ID below: an unknown one gives null, which
    // load dereferences unchecked.
    const auto raw = [&parameters] (const juce::String& id) -> RawValue { return parameters.getRawParameterValue (id); };

    algorithmValue = raw ("algorithm");
    for (size_t i = 0; i < numOperators; ++i)
    {
        // IDs count from 1: index 0 reads "op1_wave".
        const auto prefix = "op" + juce::String (static_cast<int> (i) + 1) + "_";
        waveValues[i] = raw (prefix + "wave");
        coarseValues[i] = raw (prefix + "coarse");
        fineValues[i] = raw (prefix + "fine");
        levelValues[i] = raw (prefix + "level");
        attackValues[i] = raw (prefix + "attack");
        decayValues[i] = raw (prefix + "decay");
        sustainValues[i] = raw (prefix + "sustain");
        releaseValues[i] = raw (prefix + "release");
    }
    pitchAttackValue = raw ("pitch_attack");
    pitchDecayValue = raw ("pitch_decay");
    pitchSustainValue = raw ("pitch_sustain");
    pitchReleaseValue = raw ("pitch_release");
    pitchDepthValue = raw ("pitch_depth");
    lfoRateValue = raw ("lfo_rate");
    lfoWaveValue = raw ("lfo_wave");
    lfoPitchValue = raw ("lfo_pitch");
    lfoLevelValue = raw ("lfo_level");
    macroBrightnessValue = raw ("macro_brightness");
    macroMovementValue = raw ("macro_movement");
    macroBodyValue = raw ("macro_body");
    macroSpaceValue = raw ("macro_space");
}

void VoiceSettings::refresh()
{
    VoiceParams p;
    p.algorithm = loadChoice (algorithmValue);
    for (size_t i = 0; i < numOperators; ++i)
    {
        auto& o = p.op[i];
        o.waveform = loadChoice (waveValues[i]);
        o.coarse = load (coarseValues[i]);
        o.fine = load (fineValues[i]);
        o.level = load (levelValues[i]);
        o.attack = load (attackValues[i]);
        o.decay = load (decayValues[i]);
        o.sustain = load (sustainValues[i]);
        o.release = load (releaseValues[i]);
    }
    p.pitchAttack = load (pitchAttackValue);
    p.pitchDecay = load (pitchDecayValue);
    p.pitchSustain = load (pitchSustainValue);
    p.pitchRelease = load (pitchReleaseValue);
    p.pitchDepth = load (pitchDepthValue);
    p.lfoRate = load (lfoRateValue);
    p.lfoWaveform = loadChoice (lfoWaveValue);
    p.lfoPitchDepth = load (lfoPitchValue);
    p.lfoLevelDepth = load (lfoLevelValue);

    const VoiceMacros macros { load (macroBrightnessValue), load (macroMovementValue),
                               load (macroBodyValue), load (macroSpaceValue) };

    // The first refresh passes even when the parameters equal the structs' defaults, so generation
    // 0 can only mean nothing was read.
    if (currentGeneration > 0 && sameBits (p, loadedParams) && sameBits (macros, loadedMacros))
        return;
    loadedParams = p;
    loadedMacros = macros;
    ++currentGeneration;
}
