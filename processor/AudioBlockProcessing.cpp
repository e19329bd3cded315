#include "processor/FmSynthAudioProcessor.h"

#include "processor/ChoiceIndex.h"
#include "processor/SampleChecks.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
constexpr float pitchWheelCentre = 8192.0f;
constexpr float pitchWheelScale = 0.0001220703125f; // 1 / 8192
constexpr float controllerScale = 127.0f;
constexpr int modWheelController = 1;
constexpr int resetControllers = 121;
constexpr float modWheelTimeConstantSeconds = 0.01f;
constexpr double fallbackSampleRate = 44100.0;
constexpr float minCutoff = 20.0f;
constexpr float maxCutoff = 20000.0f;
constexpr float minResonance = 0.5f;
constexpr float maxResonance = 10.0f;
constexpr float movementScale = 0.6f;
constexpr float spaceFeedbackScale = 0.4f;
constexpr float spaceSizeScale = 0.6f;
constexpr float minChorusRate = 0.05f;
constexpr float maxChorusRate = 10.0f;
constexpr float minDelayMs = 1.0f;
constexpr float maxDelayMs = 1000.0f;
constexpr float maxDelayFeedback = 0.95f;
constexpr int monoChunk = 64;

// No sound of this engine gets anywhere near this level: sixteen voices at
// full level give at most 67 (four carriers at 0.7, tremolo up to 1.5 each),
// the resonance lifts a partial by at most q = 10, the delay's feedback of
// 0.95 by at most 20 and the reverb's combs by at most 10, and even that
// product, 1.3e5, never occurs. A level beyond it means a runaway state,
// which the guard silences like a non-finite sample.
constexpr float unreachableLevel = 1.0e6f;

struct BlockSettings
{
    float brightness, movement, body, space;
    float filterType, filterCutoff, filterReso;
};

struct EffectSettings
{
    float revMix, revSize, revDamp;
    float dlyTime, dlyFdbk, dlyMix;
    float choRate, choDepth, choMix;
};

float raw (const std::atomic<float>* value)
{
    return value->load();
}

float clampUnit (float value) { return juce::jlimit (0.0f, 1.0f, value); }

// Each event overwrites the stored value, so the last one in a block decides for the whole block.
// Controller 121 puts both wheels back to 0.
void readWheelMessages (const juce::MidiBuffer& midi, std::atomic<float>& pitchBend, std::atomic<float>& modWheel)
{
    for (const auto event : midi)
    {
        // Longer events are system-exclusive data, never a wheel; reading them
        // as a message would copy them to the heap.
        if (event.numBytes > 3)
            continue;

        const auto message = event.getMessage();
        if (message.isPitchWheel())
        {
            // Maps the 14-bit wheel onto -1 to 1: 0 gives -1, 8192 gives 0 and 16383 gives about
            // 0.9999.
            const float p = (static_cast<float> (message.getPitchWheelValue()) - pitchWheelCentre) * pitchWheelScale;
            pitchBend.exchange (juce::jlimit (-1.0f, 1.0f, p));
        }
        else if (message.isController() && message.getControllerNumber() == modWheelController)
        {
            modWheel.exchange (clampUnit (static_cast<float> (message.getControllerValue()) / controllerScale));
        }
        else if (message.isController() && message.getControllerNumber() == resetControllers)
        {
            pitchBend.exchange (0.0f);
            modWheel.exchange (0.0f);
        }
    }
}

BlockSettings readBlockSettings (const BlockParameters& p)
{
    // Fills the struct by position. All fields are floats, so a swapped pair would still compile;
    // keep this order equal to the declaration.
    return { raw (p.macroBrightness), raw (p.macroMovement), raw (p.macroBody), raw (p.macroSpace),
             raw (p.filterType),      raw (p.filterCutoff),  raw (p.filterReso) };
}

EffectSettings readEffectSettings (const BlockParameters& p)
{
    return { raw (p.revMix),  raw (p.revSize),  raw (p.revDamp),
             raw (p.dlyTime), raw (p.dlyFdbk),  raw (p.dlyMix),
             raw (p.choRate), raw (p.choDepth), raw (p.choMix) };
}

// A rate that is not above 0 would make the smoother diverge; the smoothing
// runs at the rate the filters and effects fall back to instead.
void smoothModWheel (float& smoothed, float target, double sampleRate, int numSamples)
{
    const auto rate = static_cast<float> (sampleRate > 0.0 ? sampleRate : fallbackSampleRate);
    // One exponential step sized by the block, so the glide takes the same time at any block size.
    // At 44100 Hz, 441 samples are one time constant: k is about 0.37 and the value covers 63% of
    // the way. With 0 samples k is 1 and nothing moves.
    const float k = std::exp (-static_cast<float> (numSamples) / (rate * modWheelTimeConstantSeconds));
    smoothed = smoothed + (target - smoothed) * (1.0f - k);
}

// The coefficients always follow the settings they were worked out from
// (prepare works them out again for a new rate), so a block whose settings
// hold keeps them rather than paying for the sine and cosine again.
void setFilter (BiquadFilter& filter, int type, float cutoff, float q)
{
    if (filter.type == type && filter.cutoff == cutoff && filter.q == q)
        return;
    filter.type = type;
    filter.cutoff = cutoff;
    filter.q = q;
    filter.updateCoefficients();
}

void updateFilters (BiquadFilter& left, BiquadFilter& right, const BlockSettings& s, float modWheelSmoothed)
{
    const auto type = toChoiceIndex (s.filterType);
    const float macroFactor = std::pow (2.0f, (s.brightness - 0.5f) * 2.0f - (s.body - 0.5f) * 2.0f);
    const float c = juce::jlimit (minCutoff, maxCutoff, s.filterCutoff * macroFactor);
    const float cutoff = juce::jlimit (minCutoff, maxCutoff, c * std::pow (2.0f, modWheelSmoothed));
    const float q = juce::jlimit (minResonance, maxResonance, s.filterReso);
    setFilter (left, type, cutoff, q);
    setFilter (right, type, cutoff, q);
}

// Channel 0 through the left filter, every other channel in order through the
// right one, continuing its history.
void runFilters (juce::AudioBuffer<float>& buffer, BiquadFilter& left, BiquadFilter& right)
{
    const int channels = buffer.getNumChannels(), numSamples = buffer.getNumSamples();
    int channel = 0;
    if (channels >= 2)
    {
        BiquadFilter::processPair (left, buffer.getWritePointer (0), right, buffer.getWritePointer (1), numSamples);
        channel = 2;
    }
    for (; channel < channels; ++channel)
        (channel == 0 ? left : right).processBlock (buffer.getWritePointer (channel), numSamples);
}

// Movement shifts chorus depth and mix by up to 0.3 either way. Space shifts the delay and reverb
// mixes by up to 0.5 and the delay feedback by up to 0.2.
void setEffectTargets (EffectsChain& effects, const EffectSettings& e, float movement, float space)
{
    const float mv = (movement - 0.5f) * movementScale;
    const float sp = space - 0.5f;
    effects.chorusRateTarget = juce::jlimit (minChorusRate, maxChorusRate, e.choRate);
    effects.chorusDepthTarget = clampUnit (e.choDepth + mv);
    effects.chorusMixTarget = clampUnit (e.choMix + mv);
    // Milliseconds become samples at the delay line's own rate: 500 ms at 48000 Hz is 24000
    // samples.
    effects.delayTimeTarget = juce::jlimit (minDelayMs, maxDelayMs, e.dlyTime) * 0.001f
                              * static_cast<float> (effects.delayLine.sampleRate);
    // Held below 1 so that the repeats die away instead of building up.
    effects.delayFeedbackTarget = juce::jlimit (0.0f, maxDelayFeedback, e.dlyFdbk + sp * spaceFeedbackScale);
    effects.delayMixTarget = clampUnit (e.dlyMix + sp);
    effects.reverb.mixTarget = clampUnit (e.revMix + sp);
}

void retuneReverb (Reverb& reverb, const EffectSettings& e, float space)
{
    const float size = clampUnit (e.revSize + (space - 0.5f) * spaceSizeScale);
    const float damping = clampUnit (e.revDamp);
    // Calls setParameters only when a value has really changed; an exact comparison is enough
    // because equal inputs give equal results.
    if (size != reverb.size || damping != reverb.damping)
    {
        reverb.size = size;
        reverb.damping = damping;
        reverb.setParameters();
    }
}

void runEffects (juce::AudioBuffer<float>& buffer, EffectsChain& effects)
{
    const int numSamples = buffer.getNumSamples();
    if (numSamples <= 0 || buffer.getNumChannels() <= 0)
        return;

    float* left = buffer.getWritePointer (0);
    if (buffer.getNumChannels() >= 2)
    {
        effects.process (left, buffer.getWritePointer (1), numSamples);
        return;
    }

    // One channel feeds both effect inputs; the right result is dropped.
    std::array<float, monoChunk> right {};
    // Works in pieces that fit the fixed stack buffer, so no memory is allocated on the audio
    // thread. 150 samples run as 64, 64 and 22.
    for (int start = 0; start < numSamples; start += monoChunk)
    {
        const int count = std::min (monoChunk, numSamples - start);
        std::copy_n (left + start, count, right.data());
        effects.process (left + start, right.data(), count);
    }
}

void applyMaster (juce::AudioBuffer<float>& buffer, float master)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        juce::FloatVectorOperations::multiply (buffer.getWritePointer (channel), master, buffer.getNumSamples());
}

bool anySampleIsRunaway (const juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        if (containsNonFiniteOrBeyond (buffer.getReadPointer (channel), buffer.getNumSamples(), unreachableLevel))
            return true;
    return false;
}
}

// Preparing the filters and effects also sets the rates they use later. currentSampleRate is kept
// as given, and smoothModWheel handles a value that isn't above 0.
void FmSynthAudioProcessor::prepareToPlay (double sampleRate, int)
{
    currentSampleRate = sampleRate;
    synth.setCurrentPlaybackSampleRate (sampleRate);
    filterLeft.prepare (sampleRate);
    filterRight.prepare (sampleRate);
    effects.prepare (sampleRate);
}

void FmSynthAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    const juce::ScopedNoDenormals noDenormals;
    const int numSamples = buffer.getNumSamples();

    buffer.clear();
    keyboardState.processNextMidiBuffer (midiMessages, 0, numSamples, true);
    readWheelMessages (midiMessages, pitchBendValue, modWheelValue);
    synth.renderNextBlock (buffer, midiMessages, 0, numSamples);

    const auto settings = readBlockSettings (blockParameters);
    smoothModWheel (modWheelSmoothed, modWheelValue.load(), currentSampleRate, numSamples);
    updateFilters (filterLeft, filterRight, settings, modWheelSmoothed);
    runFilters (buffer, filterLeft, filterRight);

    const auto effectSettings = readEffectSettings (blockParameters);
    setEffectTargets (effects, effectSettings, settings.movement, settings.space);
    retuneReverb (effects.reverb, effectSettings, settings.space);
    runEffects (buffer, effects);

    applyMaster (buffer, raw (blockParameters.master));

    if (anySampleIsRunaway (buffer))
    {
        buffer.clear();
        filterLeft.reset();
        filterRight.reset();
        effects.reset();
    }
}
