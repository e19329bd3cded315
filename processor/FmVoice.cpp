#include "processor/FmVoice.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
constexpr double fallbackSampleRate = 44100.0;
constexpr float bendSmoothingSeconds = 0.005f;
constexpr float modSmoothingSeconds = 0.01f;
constexpr int concertNote = 69;
constexpr float concertPitch = 440.0f;
constexpr int renderChunkLength = 256;

float load (const std::atomic<float>* value)
{
    return value->load (std::memory_order_relaxed);
}

float smoothingCoefficient (double sampleRate, float seconds)
{
    return 1.0f - std::exp (-1.0f / (static_cast<float> (sampleRate) * seconds));
}
}

FmVoice::FmVoice (juce::AudioProcessorValueTreeState& parameters,
                  VoiceSettings& sharedSettings,
                  const std::atomic<float>* pitchBend,
                  const std::atomic<float>* modWheel)
    : settings (sharedSettings),
      pitchBendValue (pitchBend),
      modWheelValue (modWheel),
      bendRangeValue (parameters.getRawParameterValue ("bend_range"))
{
}

bool FmVoice::canPlaySound (juce::SynthesiserSound*) { return true; }
void FmVoice::pitchWheelMoved (int) {}
void FmVoice::controllerMoved (int, int) {}

void FmVoice::updateParameters()
{
    // Settings seldom move between passes; while the shared copy is the one
    // this voice took last, the copy made from it still holds.
    if (settings.generation() == takenGeneration)
        return;
    takenGeneration = settings.generation();
    stretchStale = true;

    VoiceParams p = settings.params();
    p.applyMacros (settings.macros());

    engine.params = p;

    for (size_t i = 0; i < numOperators; ++i)
    {
        auto& envelope = engine.opEnvelopes[i];
        envelope.attack = p.op[i].attack;
        envelope.decay = p.op[i].decay;
        envelope.sustain = p.op[i].sustain;
        envelope.release = p.op[i].release;
    }
    engine.pitchEnvelope.attack = p.pitchAttack;
    engine.pitchEnvelope.decay = p.pitchDecay;
    engine.pitchEnvelope.sustain = p.pitchSustain;
    engine.pitchEnvelope.release = p.pitchRelease;
}

void FmVoice::updateWheelTargets()
{
    engine.bendTarget = load (pitchBendValue) * load (bendRangeValue);
    engine.modTarget = std::clamp (load (modWheelValue), 0.0f, 1.0f);
}

void FmVoice::startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound*, int)
{
    // A note takes the settings as they are now, wherever in a pass it starts.
    settings.refresh();
    updateParameters();

    const double rate = getSampleRate();
    engine.sampleRate = rate > 0.0 ? rate : fallbackSampleRate;
    for (auto& envelope : engine.opEnvelopes)
        envelope.sampleRate = engine.sampleRate;
    engine.pitchEnvelope.sampleRate = engine.sampleRate;

    engine.bendCoef = smoothingCoefficient (engine.sampleRate, bendSmoothingSeconds);
    engine.modCoef = smoothingCoefficient (engine.sampleRate, modSmoothingSeconds);
    updateWheelTargets();

    engine.baseFrequency = std::exp2 (static_cast<float> (midiNoteNumber - concertNote) / 12.0f) * concertPitch;
    engine.velocity = std::clamp (velocity, 0.0f, 1.0f);

    for (size_t i = 0; i < numOperators; ++i)
    {
        engine.opPhases[i] = 0.0;
        engine.opEnvelopes[i].startAttack();
    }
    engine.pitchEnvelope.startAttack();

    engine.bend = engine.bendTarget;
    engine.mod = engine.modTarget;
    engine.active = true;
    stretchStale = true;
}

void FmVoice::stopNote (float, bool allowTailOff)
{
    for (auto& envelope : engine.opEnvelopes)
        envelope.startRelease();
    engine.pitchEnvelope.startRelease();

    if (! allowTailOff)
        clearCurrentNote();
}

void FmVoice::renderNextBlock (juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples)
{
    // A silent voice needs no fresh copy: startNote takes one, and the wheel
    // targets, before anything is rendered again.
    if (! engine.active)
    {
        clearCurrentNote();
        return;
    }

    updateParameters();
    updateWheelTargets();

    // What the stretch derives from the settings and the sample rate holds
    // until one of them changes.
    if (stretchStale)
        engine.beginStretch();
    stretchStale = false;
    std::array<float, renderChunkLength> mono;
    for (int done = 0; done < numSamples;)
    {
        const int rendered = engine.renderBlock (mono.data(), std::min (renderChunkLength, numSamples - done));
        // Added sample by sample, as addSample would, also into a buffer the
        // framework still counts as clear (where addFrom would copy instead).
        for (int ch = 0; ch < outputBuffer.getNumChannels(); ++ch)
            juce::FloatVectorOperations::add (outputBuffer.getWritePointer (ch, startSample + done), mono.data(), rendered);
        done += rendered;

        if (! engine.active)
        {
            clearCurrentNote();
            return;
        }
    }
}
