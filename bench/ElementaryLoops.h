#pragma once

#include "processor/InstructionSet.h"

// The voice's elementary functions over a run of inputs, compiled once per
// instruction set as the engine's loops are (bench/ElementaryLoopsBody.h).
struct ElementaryLoops
{
    void (*sine) (const float* x, float* y, int n);
    void (*arcsine) (const float* x, float* y, int n);
    void (*hyperbolicTangent) (const float* x, float* y, int n);
    void (*powerOfTwo) (const float* x, float* y, int n);
};

extern const ElementaryLoops elementaryLoopsSse2, elementaryLoopsSse41, elementaryLoopsAvx2, elementaryLoopsAvx512;

// The loops of the set the engine runs.
inline const ElementaryLoops& chosenElementaryLoops()
{
    return tableFor (chosenInstructionSet(), elementaryLoopsSse2, elementaryLoopsSse41, elementaryLoopsAvx2,
                     elementaryLoopsAvx512);
}
