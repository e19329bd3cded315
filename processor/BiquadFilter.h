#pragma once

// The global filter: one second-order lowpass or highpass section (direct
// form I), one instance per side. Type 0 passes samples through untouched.
struct BiquadFilter
{
    int type = 0;
    double sampleRate = 44100.0;
    float cutoff = 18000.0f;
    float q = 0.707f;
    float b0 = 1.0f;
    float b1 = 0.0f;
    float b2 = 0.0f;
    float a1 = 0.0f;
    float a2 = 0.0f;
    float x1 = 0.0f;
    float x2 = 0.0f;
    float y1 = 0.0f;
    float y2 = 0.0f;

    void prepare (double newSampleRate);
    void updateCoefficients();
    void reset();
    float processSample (float input);

    // Runs a whole channel through processSample; the result is the same
    // sample for sample, but a filter at rest fed silence is skipped.
    void processBlock (float* samples, int numSamples);

    // processBlock on two channels with their own filters; interleaving the
    // two independent histories keeps the result and halves the wait on them.
    static void processPair (BiquadFilter& first, float* firstSamples,
                             BiquadFilter& second, float* secondSamples, int numSamples);

private:
    bool isAtRest() const;
};
