/*
 * Times whole blocks of the processor, with held notes or in silence, and the effects chain on its
 * own. Both processor cases take one path: an Instance is built and prepared, the effects are
 * mixed in, untimed blocks bring it to a steady state, and the timed loop then renders one block
 * per iteration. The chain case leaves the processor out and feeds the chain the same noise block
 * each time. All cases end by turning the block length into the same three counters.
 */
#include <benchmark/benchmark.h>

#include "processor/FmSynthAudioProcessor.h"

#include <memory>
#include <random>
#include <vector>

// Figures for the audio block path at 48 kHz on one core:
//  - "x_realtime": seconds of audio rendered per second of processing;
//  - "core_share": the share of one core an instance takes to keep up;
//  - "ns_per_sample": processing time per sample frame.
namespace
{
constexpr double benchRate = 48000.0;

// Takes the value in the parameter's own units and converts it, since the host-facing setter
// expects 0 to 1. The id must name a parameter of the tree, because the result of the lookup is
// used directly.
void setParameter (FmSynthAudioProcessor& processor, const char* id, float plainValue)
{
    auto* parameter = processor.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

void mixInEveryEffect (FmSynthAudioProcessor& processor)
{
    setParameter (processor, "filter_type", 1.0f);
    setParameter (processor, "filter_cutoff", 6000.0f);
    setParameter (processor, "cho_mix", 0.5f);
    setParameter (processor, "dly_mix", 0.4f);
    setParameter (processor, "rev_mix", 0.4f);
}

// The library multiplies each figure by the iteration count and divides by the time taken; kInvert
// flips the result. A 64-sample block is 1.333 ms of audio, so at 13.33 us per iteration
// x_realtime is 100, core_share 0.01 and ns_per_sample about 208.
void addFigures (benchmark::State& state, int numSamples)
{
    const double audioSeconds = numSamples / benchRate;
    state.counters["x_realtime"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["core_share"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsIterationInvariantRate
                                                                         | benchmark::Counter::kInvert);
    state.counters["ns_per_sample"] = benchmark::Counter (numSamples * 1.0e-9, benchmark::Counter::kIsIterationInvariantRate
                                                                                   | benchmark::Counter::kInvert);
}

struct Instance
{
    std::unique_ptr<FmSynthAudioProcessor> processor = std::make_unique<FmSynthAudioProcessor>();
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;

    // The buffer and prepareToPlay get the same length, so each block rendered here is exactly the
    // size the processor was prepared for.
    explicit Instance (int blockSize) : buffer (2, blockSize)
    {
        processor->prepareToPlay (benchRate, blockSize);
    }

    void render()
    {
        // Without this, the note-ons that holdSixteenNotes put in the buffer could go out again
        // with a later block.
        midi.clear();
        processor->processBlock (buffer, midi);
    }

    // Sixteen notes held at their sustain level.
    void holdSixteenNotes()
    {
        // Notes 36 to 81 in steps of three, all starting on the first sample of one block.
        for (int n = 0; n < 16; ++n)
            midi.addEvent (juce::MidiMessage::noteOn (1, 36 + n * 3, 0.8f), 0);
        processor->processBlock (buffer, midi);
        // The settling time grows with the block size: twenty blocks are about 13 ms at 32 samples
        // and 213 ms at 512.
        for (int i = 0; i < 20; ++i)
            render(); // past the attacks
    }
};

// Everything before the timed loop is setup and stays out of the figures. The silent case first
// renders two seconds, which is 1500 blocks of 64 samples or, rounded down, 187 blocks of 512.
void renderBlocks (benchmark::State& state, bool withNotes)
{
    const auto blockSize = static_cast<int> (state.range (0));
    Instance instance (blockSize);
    mixInEveryEffect (*instance.processor);
    if (withNotes)
        instance.holdSixteenNotes();
    else // long enough for the effects to settle to silence
        for (int i = 0; i < static_cast<int> (2.0 * benchRate) / blockSize; ++i)
            instance.render();

    for (auto _ : state)
    {
        instance.render();
        benchmark::DoNotOptimize (instance.buffer.getReadPointer (0));
    }
    addFigures (state, blockSize);
}

void sixteenVoicesEveryEffect (benchmark::State& state) { renderBlocks (state, true); }

// No note sounding and the effects settled to silence.
void idleInstance (benchmark::State& state) { renderBlocks (state, false); }

// The effects chain alone on a sounding signal, every effect mixed in.
void effectsChainAlone (benchmark::State& state)
{
    const auto blockSize = static_cast<int> (state.range (0));
    EffectsChain chain;
    chain.chorusRateTarget = 0.8f;
    chain.chorusDepthTarget = 0.5f;
    chain.chorusMixTarget = 0.5f;
    chain.delayTimeTarget = 12000.0f;
    chain.delayFeedbackTarget = 0.35f;
    chain.delayMixTarget = 0.4f;
    chain.reverb.mixTarget = 0.4f;
    chain.prepare (benchRate);

    // A fixed seed gives the same noise on each run, so figures from different runs stay
    // comparable.
    std::mt19937 random (1);
    std::uniform_real_distribution<float> noise (-0.5f, 0.5f);
    std::vector<float> sourceLeft (static_cast<size_t> (blockSize)), sourceRight (sourceLeft.size());
    for (size_t i = 0; i < sourceLeft.size(); ++i)
    {
        sourceLeft[i] = noise (random);
        sourceRight[i] = noise (random);
    }
    auto left = sourceLeft, right = sourceRight;
    // The chain is called directly here, so the benchmark itself keeps decaying tails from turning
    // into slow denormal numbers.
    const juce::ScopedNoDenormals noDenormals;
    for (auto _ : state)
    {
        // The chain gets writable working buffers, so they are refilled from the source each time
        // rather than fed back what the last call left in them. The two copies count towards the
        // measured time.
        std::copy (sourceLeft.begin(), sourceLeft.end(), left.begin());
        std::copy (sourceRight.begin(), sourceRight.end(), right.begin());
        chain.process (left.data(), right.data(), blockSize);
        benchmark::DoNotOptimize (left.data());
    }
    addFigures (state, blockSize);
}
}

BENCHMARK (sixteenVoicesEveryEffect)->Arg (32)->Arg (64)->Arg (512);
BENCHMARK (idleInstance)->Arg (64)->Arg (512);
BENCHMARK (effectsChainAlone)->Arg (64)->Arg (512);
