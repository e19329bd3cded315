#pragma once

#include <cmath>

// The elementary functions the voice evaluates per sample. Every render path
// and every check of the sound goes through these, so they decide the bits.
namespace elementary
{
inline float sine (float x) { return std::sin (x); }
inline float arcsine (float x) { return std::asin (x); }
inline float hyperbolicTangent (float x) { return std::tanh (x); }
inline float powerOfTwo (float x) { return std::exp2 (x); }
}
