/*
 * Computes a four-operator FM voice one sample at a time, to give tests an expected output.
 * startNote() and renderStretch() copy the parameters and wheel values into members;
 * renderSample() then works from those copies, so a change made elsewhere is heard from the next
 * stretch on. Within a sample the order is wheels, LFO, pitch envelope, then operators from the
 * last to the first. Envelopes, phases and smoothed wheels carry over between stretches, the LFO
 * phase between notes as well. Regrouping a float expression can change its rounding, and with it
 * the expected bits.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/AlgorithmRouting.h"
#include "processor/ElementaryFunctions.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <vector>

// A plain, sample-by-sample transcription of the voice's formulas, written
// without regard to speed: every factor is recomputed on the sample that uses
// it. The voice under test must match it bit for bit.
class ReferenceVoice
{
public:
    ReferenceVoice (juce::AudioProcessorValueTreeState& tree, const std::atomic<float>& bendValue, const std::atomic<float>& wheelValue)
        : parameters (tree), pitchBend (bendValue), modWheel (wheelValue) {}

    // The LFO's phase runs on from note to note, so its every bit is state.
    double getLfoPhase() const { return lfoPhase; }
    double getOperatorPhase (size_t i) const { return phases[i]; }

    void startNote (int note, float noteVelocity, double playbackRate)
    {
        readParameters();
        sampleRate = playbackRate > 0.0 ? playbackRate : 44100.0;
        // One-pole smoothing coefficients with time constants of 5 ms for the bend and 10 ms for
        // the mod wheel. At 44100 Hz the bend covers 1 - exp(-1/220.5), about 0.0045, of the
        // remaining distance per sample.
        bendCoef = 1.0f - std::exp (-1.0f / (static_cast<float> (sampleRate) * 0.005f));
        modCoef = 1.0f - std::exp (-1.0f / (static_cast<float> (sampleRate) * 0.01f));
        readWheels();
        baseFrequency = std::exp2 (static_cast<float> (note - 69) / 12.0f) * 440.0f;
        velocity = std::clamp (noteVelocity, 0.0f, 1.0f);
        // All five envelopes restart in attack from level 0, even when the previous note was still
        // sounding.
        for (auto& e : env)
            e = { 1, 0.0f };
        phases = {};
        // The smoothed wheels jump to their targets, so a new note starts at the current bend
        // instead of gliding to it.
        bend = bendTarget;
        mod = modTarget;
        active = true;
    }

    void stopNote()
    {
        // Finished envelopes stay at 0; moving them to release would bring them back to life. The
        // voice remains active until renderSample() finds all five finished.
        for (auto& e : env)
            if (e.state != 0)
                e.state = 4;
    }

    // Renders a stretch the way the voice adds it: the samples up to and
    // including the one on which the voice ended.
    std::vector<float> renderStretch (int numSamples)
    {
        readParameters();
        readWheels();
        std::vector<float> out;
        // renderSample() clears active itself, so the result can be shorter than numSamples, and
        // it is empty for a voice that is not sounding.
        for (int i = 0; i < numSamples && active; ++i)
            out.push_back (renderSample());
        return out;
    }

    bool isActive() const { return active; }

private:
    struct Env
    {
        // 0 is finished, 1 attack, 2 decay, 3 sustain and 4 release.
        int state;
        float level;
    };

    struct Op
    {
        int wave;
        // readParameters() fills this struct by position, so the order of the fields has to match
        // its initialiser list.
        float coarse, fine, level, a, d, s, r;
    };

    float raw (const char* id) const { return parameters.getRawParameterValue (id)->load(); }
    float raw (const juce::String& id) const { return parameters.getRawParameterValue (id)->load(); }

    static float clampTo (float x, float lo, float hi) { return x < lo ? lo : std::min (x, hi); }

    void readWheels()
    {
        // The bend target is in semitones: half a wheel with a range of 2 gives 1. Only the mod
        // wheel is limited here.
        bendTarget = pitchBend.load() * raw ("bend_range");
        modTarget = std::clamp (modWheel.load(), 0.0f, 1.0f);
    }

    void readParameters()
    {
        algorithm = static_cast<int> (raw ("algorithm"));
        for (int i = 0; i < 4; ++i)
        {
            // Parameter ids count operators from 1, the arrays from 0.
            const auto pre = "op" + juce::String (i + 1) + "_";
            ops[(size_t) i] = { static_cast<int> (raw (pre + "wave")), raw (pre + "coarse"), raw (pre + "fine"), raw (pre + "level"),
                                raw (pre + "attack"), raw (pre + "decay"), raw (pre + "sustain"), raw (pre + "release") };
        }
        pitchA = raw ("pitch_attack");
        pitchD = raw ("pitch_decay");
        pitchS = raw ("pitch_sustain");
        pitchR = raw ("pitch_release");
        pitchDepth = raw ("pitch_depth");
        lfoRate = raw ("lfo_rate");
        lfoWave = static_cast<int> (raw ("lfo_wave"));
        lfoPitch = raw ("lfo_pitch");
        lfoLevel = raw ("lfo_level");

        // Each macro is neutral at 0.5. At 1.0 brightness adds 0.3 to the modulators' levels, and
        // body adds 0.25 to the output operators' levels and 0.2 to every operator's sustain.
        const float bright = (raw ("macro_brightness") - 0.5f) * 0.6f;
        const float bodyLevel = (raw ("macro_body") - 0.5f) * 0.5f;
        const float bodySustain = (raw ("macro_body") - 0.5f) * 0.4f;
        const float movement = raw ("macro_movement") - 0.5f;
        for (int i = 0; i < 4; ++i)
        {
            auto& o = ops[(size_t) i];
            // A negative routing entry marks an operator that is heard directly. The range check
            // comes first because it guards the index into the table.
            const bool output = algorithm >= 0 && algorithm <= 9 && algorithmRouting[(size_t) algorithm][(size_t) i] < 0;
            o.level = clampTo (o.level + (output ? bodyLevel : bright), 0.0f, 1.0f);
            o.s = clampTo (o.s + bodySustain, 0.0f, 1.0f);
        }
        // Movement scales the LFO rate by octaves: the macro at 1.0 gives a movement of 0.5 and so
        // twice the rate, at 0.0 half of it. Pitch and level depth are shifted by addition
        // instead.
        lfoRate = clampTo (lfoRate * elementary::powerOfTwo (2.0f * movement), 0.01f, 20.0f);
        lfoPitch = clampTo (lfoPitch + movement, 0.0f, 2.0f);
        lfoLevel = clampTo (lfoLevel + movement * 0.6f, 0.0f, 1.0f);
    }

    // Advances one envelope by one sample and returns its value, changing state when a stage is
    // complete. It has to run exactly once per envelope and sample.
    float envelopeStep (Env& e, float a, float d, float s, float r) const
    {
        // The times are time constants, not durations. An attack of 0.01 s at 44100 Hz closes
        // 1/441 of the gap per sample, roughly, and needs about 6.9 time constants, some 3050
        // samples, to reach 0.999. The floor of 1 ms keeps a time of zero from dividing by zero.
        const auto factor = [this] (float t) { return std::exp (-1.0f / (std::max (0.001f, t) * static_cast<float> (sampleRate))); };
        switch (e.state)
        {
            case 1:
                e.level = e.level + (1.0f - factor (a)) * (1.0f - e.level);
                // An exponential approach only creeps up on its target, so a threshold ends the
                // stage and the level is set to the exact value.
                if (e.level >= 0.999f) { e.level = 1.0f; e.state = 2; return 1.0f; }
                return e.level;
            case 2:
                e.level = e.level + (1.0f - factor (d)) * (s - e.level);
                if (std::abs (e.level - s) < 0.001f) { e.level = s; e.state = 3; }
                return e.level;
            case 3:
                // The sustain value is returned straight from the parameter, without smoothing. At
                // 0.001 or below the envelope finishes here, without waiting for a release.
                if (s > 0.001f) return s;
                e.level = 0.0f; e.state = 0; return 0.0f;
            case 4:
                e.level = e.level + (1.0f - factor (r)) * (0.0f - e.level);
                if (e.level <= 0.001f) { e.level = 0.0f; e.state = 0; return 0.0f; }
                return e.level;
            default:
                return 0.0f;
        }
    }

    static float wave (int w, float phase)
    {
        // Wraps any phase into one cycle, negative ones too: -0.25 becomes 0.75.
        const float f = phase - std::floor (phase);
        const float s = elementary::sine (6.2831855f * f);
        // Triangle: the arcsine of a sine runs linearly between plus and minus pi/2, and the
        // factor 2/pi scales that to plus and minus 1. The clamp keeps a sine rounded past 1
        // inside the arcsine's domain.
        if (w == 1) return elementary::arcsine (std::clamp (s, -1.0f, 1.0f)) * 0.63661975f;
        if (w == 2) return elementary::hyperbolicTangent (2.5f * s);
        if (w == 3) return 2.0f * f - 1.0f;
        return s;
    }

    float renderSample()
    {
        bend = bend + (bendTarget - bend) * bendCoef;
        mod = mod + (modTarget - mod) * modCoef;
        lfoPhase = lfoPhase + static_cast<double> (lfoRate) / sampleRate;
        // One subtraction is enough, since the rate is at most 20 Hz and a step is far below a
        // whole cycle.
        if (lfoPhase >= 1.0) lfoPhase -= 1.0;
        const float lfo = wave (lfoWave, static_cast<float> (lfoPhase));
        // The depth is at least half a semitone, so the mod wheel brings vibrato even with
        // lfo_pitch at 0; with the wheel at 0 there is none.
        const float vibrato = std::max (lfoPitch, 0.5f) * mod * lfo;
        const float tremolo = lfo * lfoLevel * mod;
        const float pitchEnv = envelopeStep (env[4], pitchA, pitchD, pitchS, pitchR);
        // The three pitch sources add up in semitones: a sum of 12 doubles the frequency.
        const float ratio = elementary::powerOfTwo ((pitchEnv * pitchDepth + bend + vibrato) / 12.0f);
        const auto& row = algorithmRouting[(size_t) std::clamp (algorithm, 0, 9)];

        std::array<float, 4> out {};
        bool anyRunning = false;
        // row[j] names the operator that j modulates. Running from 3 down to 0 means a modulator's
        // output is ready when a lower-numbered target reads it; an entry pointing to the same or
        // a higher index would read the initial zero.
        for (int i = 3; i >= 0; --i)
        {
            const auto& o = ops[(size_t) i];
            const float e = envelopeStep (env[(size_t) i], o.a, o.d, o.s, o.r);
            anyRunning = anyRunning || env[(size_t) i].state != 0;
            float pm = 0.0f;
            for (int j = 0; j < 4; ++j)
                if (row[(size_t) j] == i)
                    pm = pm + out[(size_t) j] * ops[(size_t) j].level * 6.2831855f;
            // Fine is in cents, 1200 to the octave, and coarse is a plain multiplier.
            const float freq = std::exp2 (o.fine / 1200.0f) * o.coarse * (ratio * baseFrequency);
            double& ph = phases[(size_t) i];
            ph = ph + static_cast<double> (freq) / sampleRate;
            // The floor removes several whole cycles at once, as a high ratio can step by more
            // than one per sample.
            if (ph >= 1.0) ph -= std::floor (ph);
            // The modulation was summed in radians and is divided back into cycles here.
            // Cancelling the two factors of 2 pi could change the rounding.
            out[(size_t) i] = wave (o.wave, pm / 6.2831855f + static_cast<float> (ph)) * e;
        }
        float sum = 0.0f;
        for (int j = 0; j < 4; ++j)
            if (row[(size_t) j] < 0)
                sum = sum + out[(size_t) j] * ops[(size_t) j].level;
        // The pitch envelope and silent modulators also keep the voice active, not just the
        // operators that are heard.
        if (! anyRunning && env[4].state == 0)
            active = false;
        return (1.0f - 0.5f * tremolo) * (velocity * 0.7f * sum);
    }

    // Held by reference, so the tree and both wheel values must outlive this object.
    juce::AudioProcessorValueTreeState& parameters;
    const std::atomic<float>& pitchBend;
    const std::atomic<float>& modWheel;

    std::array<Op, 4> ops {};
    int algorithm = 0, lfoWave = 0;
    float pitchA = 0, pitchD = 0, pitchS = 0, pitchR = 0, pitchDepth = 0, lfoRate = 0, lfoPitch = 0, lfoLevel = 0;
    // Entries 0 to 3 belong to the operators, entry 4 to the pitch.
    std::array<Env, 5> env {};
    std::array<double, 4> phases {};
    double sampleRate = 44100.0, lfoPhase = 0.0;
    float baseFrequency = 440.0f, velocity = 1.0f, bend = 0, bendTarget = 0, mod = 0, modTarget = 0, bendCoef = 0, modCoef = 0;
    bool active = false;
};
