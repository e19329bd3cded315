#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

// The raw values that block processing reads, resolved from their ids once, so a
// block costs atomic loads only: a lookup by id takes longer than an idle block's
// whole budget.
struct BlockParameters
{
    explicit BlockParameters (juce::AudioProcessorValueTreeState& parameters);

    const std::atomic<float>* macroBrightness;
    const std::atomic<float>* macroMovement;
    const std::atomic<float>* macroBody;
    const std::atomic<float>* macroSpace;
    const std::atomic<float>* filterType;
    const std::atomic<float>* filterCutoff;
    const std::atomic<float>* filterReso;
    const std::atomic<float>* revMix;
    const std::atomic<float>* revSize;
    const std::atomic<float>* revDamp;
    const std::atomic<float>* dlyTime;
    const std::atomic<float>* dlyFdbk;
    const std::atomic<float>* dlyMix;
    const std::atomic<float>* choRate;
    const std::atomic<float>* choDepth;
    const std::atomic<float>* choMix;
    const std::atomic<float>* master;
};
