/*
 * Carries one note from parameter values to samples added into the output buffer; the sound itself
 * comes from a VoiceEngine. startNote loads the settings and restarts phases and envelopes, then
 * each block refreshes settings and wheel targets and renders in chunks until the engine goes
 * inactive and the voice gives up its note. beginBlock can do that refresh ahead of the render,
 * and blockBegun then keeps renderNextBlock from repeating it. stretchStale carries word of a
 * change from updateParameters and startNote to takeSettings, which has the engine derive its
 * values again.
 */
#include "processor/FmVoice.h"

#include "processor/ChoiceIndex.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <utility>

namespace
{
constexpr double fallbackSampleRate = 44100.0;
constexpr float bendSmoothingSeconds = 0.005f;
constexpr float modSmoothingSeconds = 0.01f;
constexpr int concertNote = 69;
constexpr float concertPitch = 440.0f;
constexpr int renderChunkLength = VoiceEngine::chunkLength;

float load (const std::atomic<float>* value)
{
    // Relaxed order gives an untorn value but no order between parameters: of two settings changed
    // together, a block may see one and pick up the other on its next load.
    return value->load (std::memory_order_relaxed);
}

int loadChoice (const std::atomic<float>* value)
{
    return toChoiceIndex (load (value));
}

// Compares the values as stored, so that a change of sign of a zero counts.
template <typename T>
bool sameBits (const T& a, const T& b)
{
    static_assert (std::is_trivially_copyable_v<T>);
    // Padding, if the type has any, is compared too; a difference there costs a needless rebuild
    // but cannot hide a change. A NaN matches its own bits here, where == would report a change on
    // each call.
    return std::memcmp (&a, &b, sizeof (T)) == 0;
}

// A step that closes this share of the remaining distance on each sample has covered about 63 % of
// it after the given time. For 0.005 s at 44100 Hz it is 1 - exp (-1 / 220.5), about 0.0045.
float smoothingCoefficient (double sampleRate, float seconds)
{
    return 1.0f - std::exp (-1.0f / (static_cast<float> (sampleRate) * seconds));
}

// Equal temperament around A4: note 69 gives 440 Hz, 81 gives 880 and 57 gives 220. It has no
// range limit, so startNote can use it for notes outside the table.
float noteFrequency (int midiNoteNumber)
{
    return std::exp2 (static_cast<float> (midiNoteNumber - concertNote) / 12.0f) * concertPitch;
}

// Every MIDI note's frequency, worked out when the library loads rather than
// at each of a chord's note-ons.
constexpr int midiNotes = 128;
const auto midiNoteFrequencies = []
{
    std::array<float, midiNotes> table {};
    for (int note = 0; note < midiNotes; ++note)
        table[static_cast<size_t> (note)] = noteFrequency (note);
    return table;
}();
}

// Only pointers are kept, and they are read again on later blocks, so the parameter state and both
// wheel atomics must outlive the voice.
FmVoice::FmVoice (juce::AudioProcessorValueTreeState& parameters,
                  const std::atomic<float>* pitchBend,
                  const std::atomic<float>* modWheel)
    : pitchBendValue (pitchBend), modWheelValue (modWheel)
{
    // An unknown ID yields a null pointer, which load would dereference unchecked, so each ID
    // below must match one made by makeParameterList.
    const auto raw = [&parameters] (const juce::String& id) -> RawValue { return parameters.getRawParameterValue (id); };

    algorithmValue = raw ("algorithm");
    for (size_t i = 0; i < numOperators; ++i)
    {
        // IDs count operators from 1 and the arrays from 0: index 0 reads "op1_wave", index 3
        // "op4_wave".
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
    bendRangeValue = raw ("bend_range");
}

bool FmVoice::canPlaySound (juce::SynthesiserSound*) { return true; }
// Wheel positions are read from the shared atomics in updateWheelTargets, so these notifications
// have nothing to do.
void FmVoice::pitchWheelMoved (int) {}
void FmVoice::controllerMoved (int, int) {}

void FmVoice::updateParameters()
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

    // Settings seldom move between blocks; while every value loaded is what
    // the last call loaded, bit for bit, the copy made from them still holds.
    if (loadedParams && sameBits (p, *loadedParams) && sameBits (macros, loadedMacros))
        return;
    // Kept before applyMacros alters p, since the next call compares freshly loaded values with
    // these; an adjusted copy would look like a change although nothing had moved.
    loadedParams = p;
    loadedMacros = macros;
    stretchStale = true;

    p.applyMacros (macros);

    engine.params = p;

    // Taken from p after the macros, so whatever they adjust reaches the envelopes as well as
    // engine.params.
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
    // The wheel scales the range: a wheel value of 0.5 with a range of 2 gives a target of 1.
    engine.bendTarget = load (pitchBendValue) * load (bendRangeValue);
    engine.modTarget = std::clamp (load (modWheelValue), 0.0f, 1.0f);
}

void FmVoice::startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound*, int)
{
    updateParameters();

    const double rate = getSampleRate();
    // A rate that is not above zero is replaced, so that the envelopes and the coefficients below
    // have a positive one to work with.
    engine.sampleRate = rate > 0.0 ? rate : fallbackSampleRate;
    for (auto& envelope : engine.opEnvelopes)
        envelope.sampleRate = engine.sampleRate;
    engine.pitchEnvelope.sampleRate = engine.sampleRate;

    // Functions of the rate alone, kept from the voice's last note at the same rate.
    if (engine.sampleRate != coefficientRate)
    {
        // coefficientRate starts at 0, which the rate chosen above can never equal, so the first
        // note always gets here.
        engine.bendCoef = smoothingCoefficient (engine.sampleRate, bendSmoothingSeconds);
        engine.modCoef = smoothingCoefficient (engine.sampleRate, modSmoothingSeconds);
        coefficientRate = engine.sampleRate;
    }
    updateWheelTargets();

    engine.baseFrequency = midiNoteNumber >= 0 && midiNoteNumber < midiNotes
                               ? midiNoteFrequencies[static_cast<size_t> (midiNoteNumber)]
                               : noteFrequency (midiNoteNumber);
    engine.velocity = std::clamp (velocity, 0.0f, 1.0f);

    for (size_t i = 0; i < numOperators; ++i)
    {
        engine.opPhases[i] = 0.0;
        engine.opEnvelopes[i].startAttack();
    }
    engine.pitchEnvelope.startAttack();

    // Start at the targets just set; otherwise the new note would glide in from where the voice's
    // last note left its bend and modulation.
    engine.bend = engine.bendTarget;
    engine.mod = engine.modTarget;
    engine.active = true;
    // updateParameters may have returned early on unchanged settings, but the sample rate can
    // differ from the last note's.
    stretchStale = true;
}

// With a tail allowed, the note stays assigned until renderNextBlock finds the engine inactive, so
// the synthesiser does not take the voice for a free one while its release sounds.
void FmVoice::stopNote (float, bool allowTailOff)
{
    for (auto& envelope : engine.opEnvelopes)
        envelope.startRelease();
    engine.pitchEnvelope.startRelease();

    if (! allowTailOff)
        clearCurrentNote();
}

// What a block of a sounding voice takes before it renders.
void FmVoice::takeSettings()
{
    // Must come before the stretchStale test, as it may set the flag.
    updateParameters();
    updateWheelTargets();

    // What the stretch derives from the settings and the sample rate holds
    // until one of them changes.
    if (stretchStale)
        engine.beginStretch();
    stretchStale = false;
}

int FmVoice::beginBlock (int numSamples, envelopelanes::Lane* lanes)
{
    if (! engine.active)
        return -1;
    takeSettings();
    blockBegun = true;
    // The same minimum that renderNextBlock takes for its first chunk, so the envelopes step over
    // the length rendered there, provided both calls get the same numSamples.
    return engine.gatherEnvelopes (lanes, std::min (renderChunkLength, numSamples));
}

void FmVoice::envelopesStepped (const envelopelanes::Lane* lanes, int count)
{
    engine.finishEnvelopes (lanes, count);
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
    // Reads and clears the flag in one go: one beginBlock stands in for the settings of one
    // render, and the next render without it takes its own.
    if (! std::exchange (blockBegun, false))
        takeSettings();

    std::array<float, renderChunkLength> mono;
    for (int done = 0; done < numSamples;)
    {
        const int rendered = engine.renderBlock (mono.data(), std::min (renderChunkLength, numSamples - done));
        // Added sample by sample, as addSample would, also into a buffer the
        // framework still counts as clear (where addFrom would copy instead).
        for (int ch = 0; ch < outputBuffer.getNumChannels(); ++ch)
            juce::FloatVectorOperations::add (outputBuffer.getWritePointer (ch, startSample + done), mono.data(), rendered);
        done += rendered;

        // Tested after the chunk is added, so the note's last samples are heard; the rest of the
        // buffer is left as it was.
        if (! engine.active)
        {
            clearCurrentNote();
            return;
        }
    }
}
