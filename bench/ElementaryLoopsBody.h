#pragma once

// Included once per instruction set by velorin_instruction_set_units; all of
// it has internal linkage, as the engine's loops have.
#include "bench/ElementaryLoops.h"
#include "processor/ElementaryFunctions.h"

namespace
{
void sine (const float* x, float* y, int n) { for (int i = 0; i < n; ++i) y[i] = elementary::sine (x[i]); }
void arcsine (const float* x, float* y, int n) { for (int i = 0; i < n; ++i) y[i] = elementary::arcsine (x[i]); }
void hyperbolicTangent (const float* x, float* y, int n) { for (int i = 0; i < n; ++i) y[i] = elementary::hyperbolicTangent (x[i]); }
void powerOfTwo (const float* x, float* y, int n) { for (int i = 0; i < n; ++i) y[i] = elementary::powerOfTwo (x[i]); }

constexpr ElementaryLoops unitKernels { &sine, &arcsine, &hyperbolicTangent, &powerOfTwo };
}
