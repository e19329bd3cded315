#pragma once

#include <array>
#include <vector>

// One feedback comb with a one-pole low-pass in its feedback path.
struct CombFilter
{
    std::vector<float> buffer;
    int bufferLength = 0;
    int baseLength = 0;
    double sampleRateScale = 1.0;
    int delay = 0;
    int index = 0;
    float feedback = 0.84f;
    float damping = 0.5f;
    float store = 0.0f;

    float process (float input);
};

struct AllpassFilter
{
    std::vector<float> buffer;
    int bufferLength = 0;
    int baseLength = 0;
    double sampleRateScale = 1.0;
    int delay = 0;
    int index = 0;
    float gain = 0.5f;

    float process (float input);
};

// Four combs in parallel, then two allpasses in series.
struct ReverbChannel
{
    std::array<CombFilter, 4> combs;
    std::array<AllpassFilter, 2> allpasses;

    float process (float input);
};

struct Reverb
{
    double sampleRate = 44100.0;
    float mix = 0.0f;
    float mixTarget = 0.0f;
    float size = 0.5f;
    float damping = 0.5f;
    std::array<ReverbChannel, 2> channels;

    void prepare (double newSampleRate);
    void setParameters();
    void clear();

    // Each channel's process on each input in turn, with the same results,
    // for `count` samples.
    void processRun (const float* left, const float* right, float* wetLeft, float* wetRight, int count);
};
