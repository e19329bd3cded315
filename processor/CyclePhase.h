#pragma once

// A phase in cycles that moves on by one increment per sample and steps back
// by one cycle once it reaches 1: the LFO's and the chorus's.
namespace cyclephase
{
// One sample's step.
inline void step (double& phase, double increment)
{
    phase = phase + increment;
    if (phase >= 1.0)
        phase -= 1.0;
}

// numSamples steps, each phase rounded to float into out, with the same
// values as one step at a time.
void run (double& phase, double increment, float* out, int numSamples);

// numSamples steps, with the same final phase as one step at a time.
void skip (double& phase, double increment, int numSamples);
}
