#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

// The elementary functions the voice evaluates per sample. Every render path
// and every check of the sound goes through these, so they decide the bits.
//
// The sine and tanh widen their float argument to double, evaluate a short
// polynomial (or a ratio of two) whose error stays well below half a float ulp
// over the engine's inputs, and round once. The arcsine and the power of two
// stay in float, where a vector holds twice as many lanes: their series only
// add a small correction to a value carried exactly or with one rounding.
// Each is within one ulp of the correctly rounded value. They are branch-free
// sequences of +, -, *, /, square root, floor, selects and exact bit tricks,
// so a loop over them vectorises, and every instruction set gives the same
// bits.
//
// They have internal linkage: the voice's loops compile them into one unit
// per instruction set, and a shared out-of-line copy could be the widest one.
namespace elementary
{
namespace
{
namespace detail
{
inline constexpr double pi = 3.141592653589793;
inline constexpr double halfPi = 1.5707963267948966;
inline constexpr float quarterTurn = 1.5707964f;       // pi / 2, rounded up
inline constexpr float threeQuarterTurns = 4.712389f;  // 3 pi / 2, rounded up

// The series below are near-minimax polynomial fits (Chebyshev economised);
// each one's relative error is under 1e-8 over its interval, well inside half
// a float ulp, which leaves room for the rounding of the arithmetic.
// The sine's and the arcsine's go in pairs of terms (Estrin's scheme) rather
// than one term at a time: the triangle wave chains the two, and the shorter
// chain of dependent operations lets more samples be in flight at once.

// sin r for |r| <= pi / 2, as r times a polynomial in r^2.
inline double sineSeries (double r)
{
    constexpr double c0 = 0.99999999569880901928, c1 = -0.16666657947846011436, c2 = 0.0083330501706717732483,
                     c3 = -0.000198090174086780038, c4 = 2.6051076353347881272e-6;
    const double t = r * r;
    const double t2 = t * t;
    return r * ((c0 + c1 * t) + t2 * ((c2 + c3 * t) + t2 * c4));
}

// (asin z - z) / z for 0 <= z <= 0.5, as t times a polynomial in t = z^2;
// the caller passes t, which the fold below knows exactly where z * z would
// round. It is at most 5% of asin z, so float precision serves.
inline float arcsineCorrection (float t)
{
    constexpr float c1 = 0.16666782005775338157f, c2 = 0.074946966874239719953f, c3 = 0.045520635631714569799f,
                    c4 = 0.02399399965364758959f, c5 = 0.042417373759799842833f;
    const float t2 = t * t;
    return t * ((c1 + c2 * t) + t2 * ((c3 + c4 * t) + t2 * c5));
}

// 2^r for |r| <= 0.5, as 1 + r times a polynomial in r, so that 2^0 is 1.
// r times the polynomial is at most 0.42, so float precision serves.
inline float powerOfTwoSeries (float r)
{
    constexpr float c0 = 0.69314718802622878106f, c1 = 0.24022650760568126945f, c2 = 0.055503571142190778186f,
                    c3 = 0.0096180825572778514913f, c4 = 0.0013390863364671234381f, c5 = 0.00015453162945120690177f;
    return 1.0f + r * (c0 + r * (c1 + r * (c2 + r * (c3 + r * (c4 + r * c5)))));
}

// a where c holds, else b, by bit masks: a plain select lets the compiler
// thread comparisons made before it (a caller's clamp, say) through to the
// code after it and so evaluate that code once for each path.
inline float choose (bool c, float a, float b)
{
    const std::uint32_t mask = std::uint32_t { 0 } - static_cast<std::uint32_t> (c);
    return std::bit_cast<float> ((std::bit_cast<std::uint32_t> (a) & mask) | (std::bit_cast<std::uint32_t> (b) & ~mask));
}

inline float exactPowerOfTwo (int n)
{
    return std::bit_cast<float> ((n + 127) << 23);
}
}

// floor x, for every float. SSE4.1 and wider (and other processors) round
// with one instruction, which the library's floor becomes. The x86-64
// baseline has none, and there the library's floor stays one element at a
// time, so it is built from a truncating conversion, which vectorises: below
// 2^23 in magnitude the truncation is exact, one less where it rounded a
// negative up, with the sign of x so that -0 stays -0; from 2^23 on, every
// float is whole (or not a number) and is its own floor.
inline float floorOf (float x)
{
#if (defined(__x86_64__) || defined(_M_X64)) && ! defined(__SSE4_1__) && ! defined(__AVX__)
    constexpr float firstAllWhole = 8388608.0f;
    const bool truncates = std::abs (x) < firstAllWhole;
    const float t = static_cast<float> (static_cast<int> (truncates ? x : 0.0f));
    const float below = t > x ? t - 1.0f : t;
    return truncates ? std::copysign (below, x) : x;
#else
    return std::floor (x);
#endif
}

// sin x for 0 <= x <= 5 pi / 2 (a waveform's phase in radians, or the
// chorus's a quarter turn ahead), folded onto |r| <= pi / 2 by comparisons:
// r is x, pi - x or x - 2 pi. Each difference is exact (its operands lie
// within a factor of two of each other), and no float lies nearer than 8e-8
// to pi or 2 pi, so the 1e-16 by which the double pi misses leaves r accurate
// far beyond what the series needs.
inline float sine (float x)
{
    using namespace detail;
    const double xd = x;
    const bool pastQuarter = x > quarterTurn;
    const bool pastThreeQuarters = x > threeQuarterTurns;
    const double aroundZeroOrFull = pastThreeQuarters ? xd - 2.0 * pi : xd;
    const double r = pastQuarter && ! pastThreeQuarters ? pi - xd : aroundZeroOrFull;
    return static_cast<float> (sineSeries (r));
}

// asin x for -1 <= x <= 1. Past one half it folds: asin m is
// pi / 2 - 2 asin sqrt w with w = (1 - m) / 2, which is exact in float, as is
// the series' variable there, w itself. The square root is correctly rounded
// on every instruction set. pi / 2 - 2 sqrt w is carried as an exact sum of
// two floats, so that the result is rounded once; its error is then the
// square root's half ulp, scaled by at most one, plus that last rounding.
// All the choices are made before the series, and by masks, so that it is
// evaluated once per sample wherever this is inlined.
inline float arcsine (float x)
{
    using namespace detail;
    constexpr float halfPiHigh = quarterTurn;
    constexpr float halfPiLow = static_cast<float> (halfPi - static_cast<double> (halfPiHigh));
    const float magnitude = std::abs (x);
    const bool outer = magnitude > 0.5f;
    const float w = (1.0f - magnitude) * 0.5f;
    const float z = choose (outer, std::sqrt (w), magnitude);
    const float correction = z * arcsineCorrection (choose (outer, w, magnitude * magnitude));
    const float twiceZ = 2.0f * z;
    const float head = halfPiHigh - twiceZ;
    const float headError = (halfPiHigh - head) - twiceZ;
    const float folded = head + ((headError + halfPiLow) - 2.0f * correction);
    const float v = choose (outer, folded, z + correction);
    return x < 0.0f ? -v : v;
}

// tanh x for -2.5 <= x <= 2.5 (a square wave's drive) as x P(x^2) / Q(x^2),
// a near-minimax rational fit over the whole range: one division and no
// argument reduction. Both are scaled so that Q's leading coefficient is one,
// which saves a multiplication. Past 2.5 the error grows fast (20 ulps at 3).
inline float hyperbolicTangent (float x)
{
    constexpr double p0 = 11667.896288039501, p1 = 1400.1408678529604, p2 = 22.267204471686526;
    constexpr double q0 = 11667.896327175826, q1 = 5289.438856680233, q2 = 229.69641478424614;
    const double xd = x;
    const double t = xd * xd;
    const double numerator = xd * (p0 + t * (p1 + t * p2));
    const double denominator = q0 + t * (q1 + t * (q2 + t));
    return static_cast<float> (numerator / denominator);
}

// 2^x for -126 <= x <= 126 (a pitch ratio in octaves).
inline float powerOfTwo (float x)
{
    using namespace detail;
    const float n = floorOf (x + 0.5f);
    return powerOfTwoSeries (x - n) * exactPowerOfTwo (static_cast<int> (n));
}
}
}
