#pragma once

#include "processor/InstructionSet.h"

// Loops of the voice's render (and the chorus's sines) over a short run of
// samples. Each computes, per sample, exactly the arithmetic of the
// one-sample render, so the result does not depend on the path taken.
//
// They are compiled once per instruction set (processor/VoiceKernelsBody.h,
// one translation unit per set with that set's compiler flags); each unit
// fills one table, and the library picks the table once, when it loads.
struct VoiceKernels
{
    // out = the waveform at pm / 2 pi + phase (rounded to float), times
    // envelope; pm may be null when nothing modulates the operator.
    void (*operatorOutput) (int waveform, const float* pm, const double* phase, const float* envelope, float* out, int n);

    // The same with an envelope that holds one level over the run.
    void (*operatorOutputAtLevel) (int waveform, const float* pm, const double* phase, float envelope, float* out, int n);

    // out = the LFO's waveform at phase.
    void (*lfoOutput) (int waveform, const float* phase, float* out, int n);

    // pm = pm + modulator * (level * 2 pi), or pm = modulator * level * 2 pi
    // when first; the same order as the one-sample render.
    void (*addModulation) (const float* modulator, float level, bool first, float* pm, int n);

    // sum = sum + operator * level, starting from 0 when first.
    void (*addToOutput) (const float* op, float level, bool first, float* sum, int n);

    // ratioBase = 2^((pitchEnv * depth + bend + vibrato) / 12) * baseFrequency,
    // tremolo = lfo * levelDepth * mod, with vibrato = vibratoDepth * mod * lfo.
    void (*pitchAndTremolo) (const float* pitchEnv, const float* bend, const float* mod, const float* lfo,
                             float pitchDepth, float vibratoDepth, float levelDepth, float baseFrequency,
                             float* ratioBase, float* tremolo, int n);

    // The same with the pitch envelope, bend and wheel holding one value each.
    void (*pitchAndTremoloOfLfo) (const float* lfo, float pitchEnv, float bend, float mod,
                                  float pitchDepth, float vibratoDepth, float levelDepth, float baseFrequency,
                                  float* ratioBase, float* tremolo, int n);

    // increment = (operatorRatio * ratioBase) / sampleRate, in double.
    void (*phaseIncrements) (const float* ratioBase, float operatorRatio, double sampleRate, double* increment, int n);

    // out[k] = start + (k + 1) * step in double, rounded to float: a run of
    // even steps of the LFO's phase.
    void (*evenSteps) (double start, double step, float* out, int n);

    // out = (1 - 0.5 * tremolo) * (gain * sum).
    void (*finalMix) (const float* sum, const float* tremolo, float gain, float* out, int n);

    // The chorus's two read delays: left = (sin angle * swing + centre) * scale,
    // and right the same a quarter turn ahead, at sin (angle + quarterTurn).
    void (*chorusDelays) (const float* angle, const float* swing, float quarterTurn, float centre, float scale,
                          float* left, float* right, int n);
};

// The table compiled for one instruction set. Reading it runs nothing; calling
// through it needs a processor that has the set.
const VoiceKernels& voiceKernelsFor (InstructionSet);

// The table of chosenInstructionSet(), picked when the library loads. Inline,
// so that a call through it costs a load and an indirect call, once per run.
inline const VoiceKernels& voiceKernels()
{
    static const VoiceKernels& chosen = voiceKernelsFor (chosenInstructionSet());
    return chosen;
}

extern const VoiceKernels voiceKernelsSse2, voiceKernelsSse41, voiceKernelsAvx2, voiceKernelsAvx512;
