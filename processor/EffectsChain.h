#pragma once

#include "processor/DelayLine.h"
#include "processor/Reverb.h"

#include <cstdint>

// Chorus, then a feedback delay, then the reverb, each blended with its input
// by its own mix. Every setting processBlock writes is a target that the
// smoothed value glides towards by a fixed share per sample.
struct EffectsChain
{
    DelayLine chorusLine;
    double chorusPhase = 0.0;
    float chorusRate = 0.0f;
    float chorusRateTarget = 0.0f;
    float chorusDepth = 0.0f;
    float chorusDepthTarget = 0.0f;
    float chorusMix = 0.0f;
    float chorusMixTarget = 0.0f;
    DelayLine delayLine;
    float delayTime = 0.0f;
    float delayTimeTarget = 0.0f;
    float delayFeedback = 0.0f;
    float delayFeedbackTarget = 0.0f;
    float delayMix = 0.0f;
    float delayMixTarget = 0.0f;
    Reverb reverb;

    // Consecutive samples in which every stage wrote positive zeros: once it
    // covers the longest buffer, all buffers and comb states are exactly zero.
    int silentSamples = 0;

    // The largest magnitude written into the chorus line over at least its
    // last bufferLength samples, kept over two windows of that length, as
    // the bits of a float (which order as the magnitudes do; a NaN's lie
    // above every number's). It bounds every wet sample the chorus reads, so
    // a chorus mixed in at (or glided down close to) 0 is known to add
    // nothing to its dry samples.
    struct WrittenPeak
    {
        std::uint32_t previous = unknownPeak;
        std::uint32_t current = unknownPeak;
        int filled = 0;
        static constexpr std::uint32_t unknownPeak = 0x7f800000u; // infinity
    };
    WrittenPeak chorusWritten;

    void prepare (double sampleRate);
    void processSample (float& left, float& right);
    void reset();

    // The same as processSample on each pair in turn, bit for bit; a chain
    // settled to silence and fed silence only moves its indices, phase and
    // smoothed values.
    void process (float* left, float* right, int numSamples);

private:
    void processPair (float& left, float& right);
    void stepChorusSettings();
    void runChorus (float* left, float* right, int count);
    void stepChorusRun (float* angle, float* swing, float* mix, int count);
    bool chorusAddsNothing (std::uint32_t smallestInput) const;
    void writeChorusOnly (const float* left, const float* right, int count);
    void trackChorusInput (std::uint32_t largestInput, int count);
    void glideChorus (float* angle, float* swing, float* mix, int count);
    void readChorus (float* left, float* right, const float* angle, const float* swing, const float* mix, int count);
    void runDelay (float* left, float* right, int count);
    template <bool gliding>
    void runDelay (float* left, float* right, int count);
    void runReverb (float* left, float* right, int count);
    bool isSettledToSilence() const;
    bool smoothingHasSettled() const;
    bool settingsKeepSilence() const;
    bool chorusReadsStayInTheLine() const;
    void advanceSilently (int numSamples);
    void trackSilence (bool inputWasSilent, int numSamples);
    bool lastWritesArePositiveZero (int numSamples) const;
    int longestBuffer() const;
};
