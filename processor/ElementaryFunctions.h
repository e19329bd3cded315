#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

// The elementary functions the voice evaluates per sample. Every render path
// and every check of the sound goes through these, so they decide the bits.
//
// Each one widens its float argument to double, evaluates a short series
// whose error stays far below half a float ulp over the engine's inputs, and
// rounds once: the result is within one ulp of the correctly rounded value.
// They are branch-free sequences of +, -, *, /, sqrt, floor and selects, so a
// loop over them vectorises, and every instruction set gives the same bits.
namespace elementary
{
namespace detail
{
inline constexpr double piHigh = 3.1415926534682512;          // 33 bits: k * piHigh is exact
inline constexpr double piLow = 1.2154201013012384e-10;       // the rest of pi
inline constexpr double oneOverPi = 0.3183098861837907;
inline constexpr double halfPi = 1.5707963267948966;
inline constexpr double ln2 = 0.6931471805599453;

// sin r for |r| <= pi / 2, Taylor series to r^13.
inline double sineSeries (double r)
{
    constexpr double s1 = -1.0 / 6.0, s2 = 1.0 / 120.0, s3 = -1.0 / 5040.0, s4 = 1.0 / 362880.0,
                     s5 = -1.0 / 39916800.0, s6 = 1.0 / 6227020800.0;
    const double r2 = r * r;
    return r + r * r2 * (s1 + r2 * (s2 + r2 * (s3 + r2 * (s4 + r2 * (s5 + r2 * s6)))));
}

// asin z for 0 <= z <= 0.5, its Maclaurin series to z^19.
inline double arcsineSeries (double z)
{
    constexpr double a1 = 0.16666666666666666, a2 = 0.075, a3 = 0.044642857142857144, a4 = 0.030381944444444444,
                     a5 = 0.022372159090909092, a6 = 0.017352764423076924, a7 = 0.01396484375,
                     a8 = 0.011551800896139705, a9 = 0.009761609529194078;
    const double z2 = z * z;
    const double p = a1 + z2 * (a2 + z2 * (a3 + z2 * (a4 + z2 * (a5 + z2 * (a6 + z2 * (a7 + z2 * (a8 + z2 * a9)))))));
    return z + z * z2 * p;
}

// tanh a for |a| <= 0.3125, its Maclaurin series to a^13.
inline double hyperbolicTangentSeries (double a)
{
    constexpr double t1 = -1.0 / 3.0, t2 = 2.0 / 15.0, t3 = -17.0 / 315.0, t4 = 62.0 / 2835.0,
                     t5 = -1382.0 / 155925.0, t6 = 21844.0 / 6081075.0;
    const double a2 = a * a;
    return a + a * a2 * (t1 + a2 * (t2 + a2 * (t3 + a2 * (t4 + a2 * (t5 + a2 * t6)))));
}

// 2^r for |r| <= 0.5, the exponential series of r ln 2 to the tenth term.
inline double powerOfTwoSeries (double r)
{
    constexpr double c1 = ln2, c2 = c1 * ln2 / 2.0, c3 = c2 * ln2 / 3.0, c4 = c3 * ln2 / 4.0, c5 = c4 * ln2 / 5.0,
                     c6 = c5 * ln2 / 6.0, c7 = c6 * ln2 / 7.0, c8 = c7 * ln2 / 8.0, c9 = c8 * ln2 / 9.0;
    return 1.0 + r * (c1 + r * (c2 + r * (c3 + r * (c4 + r * (c5 + r * (c6 + r * (c7 + r * (c8 + r * c9))))))));
}

// sqrt w for 0 <= w <= 0.5, to far better than float precision: three Newton
// steps of the reciprocal square root from the exponent-halving estimate.
// Plain arithmetic rather than the library's sqrt, whose error handling
// would keep a loop over it from vectorising.
inline double squareRoot (double w)
{
    constexpr std::uint64_t estimate = 0x5FE6EB50C7B537A9ull;
    double r = std::bit_cast<double> (estimate - (std::bit_cast<std::uint64_t> (w) >> 1));
    for (int i = 0; i < 3; ++i)
        r = r * (1.5 - 0.5 * w * r * r);
    return w * r;
}

inline float exactPowerOfTwo (int n)
{
    return std::bit_cast<float> ((n + 127) << 23);
}
}

// sin x for 0 <= x <= 2 pi (a waveform's phase in radians): x less the
// nearest multiple k of pi, which flips the sign when k is odd.
inline float sine (float x)
{
    using namespace detail;
    const double xd = x;
    const double k = std::floor (xd * oneOverPi + 0.5);
    const double r = (xd - k * piHigh) - k * piLow;
    const double v = sineSeries (r);
    const double negated = -v;
    return static_cast<float> (k == 1.0 ? negated : v);
}

// asin x for -1 <= x <= 1.
inline float arcsine (float x)
{
    using namespace detail;
    const double xd = x;
    const double magnitude = std::abs (xd);
    const bool outer = magnitude > 0.5;
    const double root = detail::squareRoot ((1.0 - magnitude) * 0.5);
    const double z = outer ? root : magnitude;
    const double p = arcsineSeries (z);
    const double folded = halfPi - 2.0 * p;
    const double v = outer ? folded : p;
    const double negated = -v;
    return static_cast<float> (xd < 0.0 ? negated : v);
}

// tanh x for -2.5 <= x <= 2.5 (a square wave's drive); three doublings of the
// series at x / 8, kept as a fraction so that only one division remains.
inline float hyperbolicTangent (float x)
{
    double numerator = detail::hyperbolicTangentSeries (static_cast<double> (x) * 0.125);
    double denominator = 1.0;
    for (int i = 0; i < 3; ++i)
    {
        const double n = 2.0 * numerator * denominator;
        denominator = denominator * denominator + numerator * numerator;
        numerator = n;
    }
    return static_cast<float> (numerator / denominator);
}

// 2^x for -126 <= x <= 126 (a pitch ratio in octaves).
inline float powerOfTwo (float x)
{
    using namespace detail;
    const double xd = x;
    const double n = std::floor (xd + 0.5);
    const double r = xd - n;
    return static_cast<float> (powerOfTwoSeries (r)) * exactPowerOfTwo (static_cast<int> (n));
}
}
