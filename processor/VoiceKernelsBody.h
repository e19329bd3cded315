#pragma once

// The voice's loops, compiled once per instruction set: the build includes
// this in one translation unit per set, compiled with that set's flags, which
// copies unitKernels into that set's table.
//
// Everything here has internal linkage, the elementary functions too. An
// inline function or a template compiled here and shared with the rest of
// the program could otherwise be the copy the linker keeps for every caller,
// and code built for AVX-512 would run where the processor has only the
// baseline. A build test checks each unit's object for any shared symbol.
//
// The arithmetic is the same on every path: no contraction into fused
// multiply-adds, no reordering. Floating-point traps are observed nowhere in
// the engine; without them (the units are compiled with -fno-trapping-math)
// the compiler may evaluate both sides of a select and floor with an
// instruction, which is what lets these loops vectorise, SSE4.1's rounding
// instructions included. The values are the same either way.

#include "processor/VoiceKernels.h"

#include "processor/ElementaryFunctions.h"
#include "processor/Waveform.h"

#include <cmath>

namespace
{
constexpr float twoOverPi = 0.63661975f;
constexpr float squareDrive = 2.5f;
constexpr float semitonesPerOctave = 12.0f;
constexpr float tremoloScale = 0.5f;

// As std::clamp (x, -1, 1), which as a template would be one more function
// shared with the rest of the program.
inline float clampToUnit (float x) { return x < -1.0f ? -1.0f : (1.0f < x ? 1.0f : x); }

inline float fraction (float x) { return x - elementary::floorOf (x); }

inline float sawShape (float f) { return 2.0f * f - 1.0f; }

// The waveform's position in its cycle: the phase, moved on by the
// modulation when there is any.
inline float position (double phase) { return fraction (static_cast<float> (phase)); }
inline float position (float pm, double phase) { return fraction (pm / twoPi + static_cast<float> (phase)); }
inline float position (float phase) { return fraction (phase); }

// The sine, triangle and square are functions of the sine of the position's
// angle. Evaluated in one loop, the chain of dependent steps per sample is so
// long that too few samples are in flight at once, so the angle, its sine and
// the shape that follows each run over the whole run in a loop of their own.
// envelope (i) gives the envelope's value on sample i.
template <typename Envelope>
void shapeSines (int waveform, Envelope envelope, float* out, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = elementary::sine (out[i]);

    switch (waveform)
    {
        case static_cast<int> (Waveform::triangle):
            for (int i = 0; i < n; ++i)
                out[i] = elementary::arcsine (clampToUnit (out[i])) * twoOverPi * envelope (i);
            break;
        case static_cast<int> (Waveform::square):
            for (int i = 0; i < n; ++i)
                out[i] = elementary::hyperbolicTangent (squareDrive * out[i]) * envelope (i);
            break;
        default:
            for (int i = 0; i < n; ++i)
                out[i] = out[i] * envelope (i);
            break;
    }
}

// out = the waveform at each sample's position, times envelope (i); position
// (i) gives the position.
template <typename Position, typename Envelope>
void shapeLoop (int waveform, Position position, Envelope envelope, float* out, int n)
{
    if (waveform == static_cast<int> (Waveform::saw))
    {
        for (int i = 0; i < n; ++i)
            out[i] = sawShape (position (i)) * envelope (i);
        return;
    }
    for (int i = 0; i < n; ++i)
        out[i] = twoPi * position (i);
    shapeSines (waveform, envelope, out, n);
}

template <typename Envelope>
void waveformLoop (int waveform, const float* pm, const double* phase, Envelope envelope, float* out, int n)
{
    if (pm == nullptr)
        shapeLoop (waveform, [phase] (int i) { return position (phase[i]); }, envelope, out, n);
    else
        shapeLoop (waveform, [pm, phase] (int i) { return position (pm[i], phase[i]); }, envelope, out, n);
}

void operatorOutput (int waveform, const float* pm, const double* phase, const float* envelope, float* out, int n)
{
    waveformLoop (waveform, pm, phase, [envelope] (int i) { return envelope[i]; }, out, n);
}

void operatorOutputAtLevel (int waveform, const float* pm, const double* phase, float envelope, float* out, int n)
{
    waveformLoop (waveform, pm, phase, [envelope] (int) { return envelope; }, out, n);
}

void lfoOutput (int waveform, const float* phase, float* out, int n)
{
    shapeLoop (waveform, [phase] (int i) { return position (phase[i]); }, [] (int) { return 1.0f; }, out, n);
}

void addModulation (const float* modulator, float level, bool first, float* pm, int n)
{
    if (first)
        for (int i = 0; i < n; ++i)
            pm[i] = 0.0f + modulator[i] * level * twoPi;
    else
        for (int i = 0; i < n; ++i)
            pm[i] = pm[i] + modulator[i] * level * twoPi;
}

void addToOutput (const float* op, float level, bool first, float* sum, int n)
{
    if (first)
        for (int i = 0; i < n; ++i)
            sum[i] = 0.0f + op[i] * level;
    else
        for (int i = 0; i < n; ++i)
            sum[i] = sum[i] + op[i] * level;
}

void pitchAndTremolo (const float* pitchEnv, const float* bend, const float* mod, const float* lfo,
                      float pitchDepth, float vibratoDepth, float levelDepth, float baseFrequency,
                      float* ratioBase, float* tremolo, int n)
{
    for (int i = 0; i < n; ++i)
    {
        const float vibrato = vibratoDepth * mod[i] * lfo[i];
        tremolo[i] = lfo[i] * levelDepth * mod[i];
        const float ratio = elementary::powerOfTwo ((pitchEnv[i] * pitchDepth + bend[i] + vibrato) / semitonesPerOctave);
        ratioBase[i] = ratio * baseFrequency;
    }
}

// The held values' share of each sum and product, taken once: the same
// operations in the same order as pitchAndTremolo's.
void pitchAndTremoloOfLfo (const float* lfo, float pitchEnv, float bend, float mod,
                           float pitchDepth, float vibratoDepth, float levelDepth, float baseFrequency,
                           float* ratioBase, float* tremolo, int n)
{
    const float heldPitch = pitchEnv * pitchDepth + bend;
    const float vibratoScale = vibratoDepth * mod;
    for (int i = 0; i < n; ++i)
    {
        const float vibrato = vibratoScale * lfo[i];
        tremolo[i] = lfo[i] * levelDepth * mod;
        const float ratio = elementary::powerOfTwo ((heldPitch + vibrato) / semitonesPerOctave);
        ratioBase[i] = ratio * baseFrequency;
    }
}

void phaseIncrements (const float* ratioBase, float operatorRatio, double sampleRate, double* increment, int n)
{
    for (int i = 0; i < n; ++i)
        increment[i] = static_cast<double> (operatorRatio * ratioBase[i]) / sampleRate;
}

void evenSteps (double start, double step, float* out, int n)
{
    for (int k = 0; k < n; ++k)
        out[k] = static_cast<float> (start + static_cast<double> (k + 1) * step);
}

void finalMix (const float* sum, const float* tremolo, float gain, float* out, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = (1.0f - tremoloScale * tremolo[i]) * (gain * sum[i]);
}

void chorusDelays (const float* angle, const float* swing, float quarterTurn, float centre, float scale,
                   float* left, float* right, int n)
{
    for (int i = 0; i < n; ++i)
    {
        left[i] = (elementary::sine (angle[i]) * swing[i] + centre) * scale;
        right[i] = (elementary::sine (angle[i] + quarterTurn) * swing[i] + centre) * scale;
    }
}

constexpr VoiceKernels unitKernels { &operatorOutput, &operatorOutputAtLevel, &lfoOutput, &addModulation, &addToOutput,
                                     &pitchAndTremolo, &pitchAndTremoloOfLfo, &phaseIncrements, &evenSteps, &finalMix,
                                     &chorusDelays };
}
