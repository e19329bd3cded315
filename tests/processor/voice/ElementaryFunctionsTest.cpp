#include <gtest/gtest.h>

#include "processor/ElementaryFunctions.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <thread>
#include <vector>

namespace
{
// Position of a float on the line of all floats, so that neighbours differ by 1.
std::int64_t orderedBits (float x)
{
    const auto bits = static_cast<std::int32_t> (std::bit_cast<std::uint32_t> (x));
    return bits < 0 ? -static_cast<std::int64_t> (bits & 0x7fffffff) : bits;
}

std::int64_t ulpsBetween (float a, float b)
{
    return std::abs (orderedBits (a) - orderedBits (b));
}

struct Sweep
{
    std::int64_t worstUlps = 0;
    float worstInput = 0.0f;
};

// Every float from lo to hi, split over a few threads; the double-precision
// library function rounded to float stands for the correctly rounded result.
template <typename Ours, typename Exact>
Sweep sweepEveryFloat (float lo, float hi, Ours ours, Exact exact)
{
    const std::int64_t first = orderedBits (lo), last = orderedBits (hi);
    const int threads = std::clamp (static_cast<int> (std::thread::hardware_concurrency()), 1, 8);
    std::vector<Sweep> results (static_cast<size_t> (threads));
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
    {
        workers.emplace_back ([&, t]
        {
            Sweep local;
            for (std::int64_t i = first + t; i <= last; i += threads)
            {
                const auto bits = i < 0 ? (static_cast<std::uint32_t> (-i) | 0x80000000u) : static_cast<std::uint32_t> (i);
                const float x = std::bit_cast<float> (bits);
                const auto d = ulpsBetween (ours (x), static_cast<float> (exact (static_cast<double> (x))));
                if (d > local.worstUlps)
                    local = { d, x };
            }
            results[static_cast<size_t> (t)] = local;
        });
    }
    for (auto& w : workers)
        w.join();
    return *std::max_element (results.begin(), results.end(), [] (const Sweep& a, const Sweep& b) { return a.worstUlps < b.worstUlps; });
}
}

TEST (ElementaryFunctions, eachIsWithinOneUlpOfTheCorrectlyRoundedResultOverTheEnginesWholeRange)
{
    struct Case
    {
        const char* name;
        float lo, hi;
        float (*ours) (float);
        double (*exact) (double);
    };
    const Case cases[] = {
        // Operator, LFO and chorus phases in radians; the chorus's second sine
        // runs a quarter turn ahead of its first.
        { "sine", 0.0f, 6.2831855f + 1.5707964f, elementary::sine, [] (double x) { return std::sin (x); } },
        // The triangle's argument, a sine.
        { "arcsine", -1.0f, 1.0f, elementary::arcsine, [] (double x) { return std::asin (x); } },
        // The square's drive, 2.5 times a sine.
        { "hyperbolic tangent", -2.5f, 2.5f, elementary::hyperbolicTangent, [] (double x) { return std::tanh (x); } },
        // Pitch in octaves: envelope depth, bend range and vibrato together stay well inside 4.
        { "power of two", -4.0f, 4.0f, elementary::powerOfTwo, [] (double x) { return std::exp2 (x); } },
    };
    for (const auto& c : cases)
    {
        const auto sweep = sweepEveryFloat (c.lo, c.hi, c.ours, c.exact);
        EXPECT_LE (sweep.worstUlps, 1) << c.name << " at " << sweep.worstInput;
        std::printf ("%s: worst error %lld ulp\n", c.name, static_cast<long long> (sweep.worstUlps));
    }
}

// The triangle and square waves take these of a sine: their negative half
// must mirror the positive one exactly, or the wave gains a DC offset.
TEST (ElementaryFunctions, arcsineAndTanhMirrorTheirNegativeHalfToTheBit)
{
    struct Case
    {
        const char* name;
        float hi;
        float (*ours) (float);
    };
    const Case cases[] = {
        { "arcsine", 1.0f, elementary::arcsine },
        { "hyperbolic tangent", 2.5f, elementary::hyperbolicTangent },
    };
    for (const auto& c : cases)
    {
        const auto mirrored = [&c] (double x) { return -static_cast<double> (c.ours (-static_cast<float> (x))); };
        const auto sweep = sweepEveryFloat (0.0f, c.hi, c.ours, mirrored);
        EXPECT_EQ (sweep.worstUlps, 0) << c.name << " at " << sweep.worstInput;
    }
}

TEST (ElementaryFunctions, powerOfTwoHoldsAcrossTheWholeExponentRange)
{
    std::int64_t worst = 0;
    for (float x = -126.0f; x <= 126.0f; x += 0.0009765625f * 3.0f)
        worst = std::max (worst, ulpsBetween (elementary::powerOfTwo (x), static_cast<float> (std::exp2 (static_cast<double> (x)))));
    for (float x : { -126.0f, -0.5f, -0.4999999f, 0.0f, 0.4999999f, 0.5f, 1.0f, 126.0f })
        worst = std::max (worst, ulpsBetween (elementary::powerOfTwo (x), static_cast<float> (std::exp2 (static_cast<double> (x)))));
    EXPECT_LE (worst, 1);
}

TEST (ElementaryFunctions, exactValuesWhereTheWaveformsRelyOnThem)
{
    EXPECT_EQ (elementary::sine (0.0f), 0.0f);
    EXPECT_EQ (elementary::arcsine (0.0f), 0.0f);
    EXPECT_EQ (elementary::arcsine (1.0f), static_cast<float> (std::asin (1.0)));
    EXPECT_EQ (elementary::arcsine (-1.0f), -elementary::arcsine (1.0f));
    EXPECT_EQ (elementary::hyperbolicTangent (0.0f), 0.0f);
    for (int n = -12; n <= 12; ++n)
        EXPECT_EQ (elementary::powerOfTwo (static_cast<float> (n)), std::ldexp (1.0f, n)) << n;
}

// The floor the loops use gives the library's bits, signed zeros included,
// where the truncation it is built from turns (every whole number and its
// neighbours, negative ones below them, 2^23 where all floats become whole,
// and the limits of an int), and for random bit patterns of every kind.
TEST (ElementaryFunctions, floorOfGivesTheLibrarysFloorForEveryKindOfFloat)
{
    const auto same = [] (float x) { return std::bit_cast<std::uint32_t> (elementary::floorOf (x)) == std::bit_cast<std::uint32_t> (std::floor (x)); };
    std::vector<float> edges { 0.0f, -0.0f, 0.5f, -0.5f, 8388608.0f, -8388608.0f, 2147483648.0f, -2147483648.0f,
                               std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                               std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                               std::numeric_limits<float>::denorm_min(), -std::numeric_limits<float>::denorm_min(),
                               std::numeric_limits<float>::min(), -std::numeric_limits<float>::min() };
    for (int whole = -2048; whole <= 2048; ++whole)
        edges.push_back (static_cast<float> (whole));
    for (const float e : { 8388608.0f, 16777216.0f, 2147483648.0f })
        for (const float sign : { 1.0f, -1.0f })
            edges.push_back (sign * e);
    for (const float edge : std::vector<float> (edges))
    {
        float below = edge, above = edge;
        for (int step = 0; step < 8; ++step)
        {
            below = std::nextafter (below, -std::numeric_limits<float>::infinity());
            above = std::nextafter (above, std::numeric_limits<float>::infinity());
            edges.push_back (below);
            edges.push_back (above);
        }
    }
    for (const float x : edges)
        ASSERT_TRUE (same (x)) << x;

    std::mt19937 random (17);
    for (int i = 0; i < 4000000; ++i)
    {
        const float x = std::bit_cast<float> (static_cast<std::uint32_t> (random()));
        if (! std::isnan (x))
        {
            ASSERT_TRUE (same (x)) << x;
        }
    }
    EXPECT_TRUE (std::isnan (elementary::floorOf (std::numeric_limits<float>::quiet_NaN())));
}
