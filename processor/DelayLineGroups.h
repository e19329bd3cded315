#pragma once

#include "processor/DelayLine.h"

// The chorus's and the delay's steps four samples at a time, each sample with
// the same operations as one sample at a time. Four samples go together only
// where none of them reads a slot another of them writes (every read at
// least five samples back, and at least five short of the whole line) and
// the write position does not wrap among them. Each returns how many samples
// it took from the start of the run, a multiple of four; the caller steps
// the next one alone and may call again after it.

// The feedback delay with its time, feedback and mix settled: each sample
// reads the line time samples back, writes feedback x wet + dry and blends
// mix x wet + (1 - mix) x dry.
int runSettledDelayInGroups (DelayLine& line, float time, float feedback, float mix, float* left, float* right, int count);

// The chorus: each sample reads each channel its own delay back, writes the
// dry samples and blends mix x wet + (1 - mix) x dry with its own mix.
int readChorusInGroups (DelayLine& line, const float* delayLeft, const float* delayRight, const float* mix,
                        float* left, float* right, int count);
