/*
 * Checks the filter's gain against known values and its handling of coefficients and history. Type
 * 0 is off, 1 is lowpass and 2 is highpass. Setting a field alone does not change the sound:
 * coefficients follow only when prepare or updateCoefficients runs.
 */
#include <gtest/gtest.h>

#include "processor/BiquadFilter.h"

#include <cmath>
#include <numbers>

namespace
{
// The fields are set before prepare, which computes the coefficients from them.
BiquadFilter makeFilter (int type, float cutoff, float q, double rate = 48000.0)
{
    BiquadFilter filter;
    filter.type = type;
    filter.cutoff = cutoff;
    filter.q = q;
    filter.prepare (rate);
    return filter;
}

// Steady-state gain for a sine, measured after the filter has settled.
double gainAt (BiquadFilter filter, double frequency, double rate = 48000.0)
{
    // The first 48000 samples let the start-up transient die away, the next 48000 are measured. At
    // 48 kHz that is one second, so a sine of a whole number of hertz fits in whole periods.
    const int settle = 48000, measure = 48000;
    double inEnergy = 0.0, outEnergy = 0.0;
    for (int i = 0; i < settle + measure; ++i)
    {
        const auto x = static_cast<float> (std::sin (2.0 * std::numbers::pi * frequency * i / rate));
        const float y = filter.processSample (x);
        if (i >= settle)
        {
            inEnergy += static_cast<double> (x) * x;
            outEnergy += static_cast<double> (y) * y;
        }
    }
    // Energy grows with the square of the amplitude, so the root gives the amplitude ratio.
    return std::sqrt (outEnergy / inEnergy);
}
}

TEST (BiquadFilter, lowpassAndHighpassHaveTheirCookbookResponse)
{
    struct Case { int type; float cutoff; float q; double frequency; double gain; double tolerance; };
    // At the cutoff the gain equals q, so a q of 0.707 gives about this value.
    const double halfPower = std::sqrt (0.5);
    const Case cases[] = {
        { 1, 1000.0f, 0.707f, 1000.0, halfPower, 0.005 },
        { 1, 1000.0f, 0.707f, 20.0, 1.0, 0.005 },
        { 1, 1000.0f, 0.707f, 8000.0, 1.0 / 64.0, 0.004 },   // 12 dB per octave, three octaves up
        { 1, 1000.0f, 4.0f, 1000.0, 4.0, 0.02 },             // the gain at the cutoff is q
        { 2, 1000.0f, 0.707f, 1000.0, halfPower, 0.005 },
        { 2, 1000.0f, 0.707f, 16000.0, 1.0, 0.005 },
        { 2, 1000.0f, 0.707f, 125.0, 1.0 / 64.0, 0.004 },
        { 2, 1000.0f, 0.5f, 1000.0, 0.5, 0.005 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (gainAt (makeFilter (c.type, c.cutoff, c.q), c.frequency), c.gain, c.tolerance)
            << "type " << c.type << " q " << c.q << " at " << c.frequency << " Hz";
}

TEST (BiquadFilter, offPassesSamplesAndKeepsCoefficientsAndHistory)
{
    auto filter = makeFilter (1, 500.0f, 2.0f);
    for (int i = 0; i < 10; ++i)
        filter.processSample (static_cast<float> (i));
    const auto before = filter;

    filter.type = 0;
    filter.cutoff = 5000.0f;
    filter.updateCoefficients();
    // The huge value would show even a tiny filter contribution, and off must return exactly what
    // came in.
    for (const float x : { 0.25f, -3.0f, 1.0e30f })
        EXPECT_EQ (filter.processSample (x), x);

    EXPECT_EQ (filter.b0, before.b0);
    EXPECT_EQ (filter.a2, before.a2);
    EXPECT_EQ (filter.x1, before.x1);
    EXPECT_EQ (filter.y2, before.y2);

    // Switched on again it continues from that history with fresh coefficients.
    filter.type = 1;
    filter.updateCoefficients();
    EXPECT_NE (filter.b0, before.b0);
    // Written out as the direct form with the old inputs and outputs. The four samples passed
    // while off left no trace in them.
    const float expected = filter.b0 * 1.0f + filter.b1 * before.x1 + filter.b2 * before.x2
                           - filter.a1 * before.y1 - filter.a2 * before.y2;
    EXPECT_EQ (filter.processSample (1.0f), expected);
}

TEST (BiquadFilter, prepareSubstitutesTheFallbackRateAndClearsOnlyTheHistory)
{
    for (const double rate : { 0.0, -1.0, 96000.0 })
    {
        auto filter = makeFilter (2, 300.0f, 1.5f, 44100.0);
        filter.processSample (1.0f);
        filter.processSample (0.5f);

        filter.prepare (rate);

        // Zero and negative rates are replaced by 44100.
        const double expectedRate = rate > 0.0 ? rate : 44100.0;
        EXPECT_EQ (filter.sampleRate, expectedRate);
        EXPECT_EQ (filter.type, 2);
        EXPECT_EQ (filter.cutoff, 300.0f);
        EXPECT_EQ (filter.x1, 0.0f);
        EXPECT_EQ (filter.y1, 0.0f);
        // Coefficients are recomputed for the new rate, so they must equal those of a filter made
        // at that rate.
        EXPECT_EQ (filter.b0, makeFilter (2, 300.0f, 1.5f, expectedRate).b0);
    }
}

TEST (BiquadFilter, aNewFilterPassesTheSignalUnchanged)
{
    BiquadFilter filter;
    filter.prepare (48000.0);
    EXPECT_EQ (filter.b0, 1.0f);
    EXPECT_EQ (filter.processSample (0.3f), 0.3f);
    filter.type = 1; // a type set without new coefficients keeps the pass-through ones
    EXPECT_EQ (filter.processSample (0.3f), 0.3f);
}
