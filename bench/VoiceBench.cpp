/*
 * Compares the time one voice takes per sample with that of a bare model of the arithmetic it has
 * to do. The processor supplies the parameter tree and the wheel values, but the voice is started
 * and rendered directly, without processBlock. Each iteration times a batch of voice stretches and
 * then the same number of model samples, and the totals give two costs per sample and their ratio.
 */
#include <benchmark/benchmark.h>

#include "processor/AlgorithmRouting.h"
#include "processor/FmSynthAudioProcessor.h"
#include "processor/FmVoice.h"

#include <array>
#include <ctime>
#include <cmath>

namespace
{
constexpr double benchRate = 48000.0;
constexpr int stretch = 512;
// One reading covers 16 x 512 = 8192 samples, which keeps the step of the processor clock small
// beside the time measured.
constexpr int batch = 16;

struct WaveMix
{
    const char* name;
    std::array<int, 4> waves;
};

constexpr std::array<WaveMix, 5> waveMixes { {
    { "sine", { 0, 0, 0, 0 } },
    { "triangle", { 1, 1, 1, 1 } },
    { "square", { 2, 2, 2, 2 } },
    { "saw", { 3, 3, 3, 3 } },
    { "mixed", { 0, 1, 2, 3 } },
} };

void setPlain (juce::AudioProcessorValueTreeState& tree, const juce::String& id, float value)
{
    auto* p = tree.getParameter (id);
    p->setValueNotifyingHost (p->convertTo0to1 (value));
}

// The arithmetic no implementation of the voice can avoid per sample: the
// LFO's sine, the pitch ratio's power of two, and each operator's sine (and
// arcsine or tanh), each operator fed by its modulators as the routing says.
struct Floor
{
    std::array<int, 4> waves {};
    // Entry j is the operator that operator j modulates; a negative entry matches no operator, so
    // it modulates nothing.
    AlgorithmRow row {};
    std::array<float, 4> phases {};
    // Phases and steps are in cycles, so at 48 kHz a step of 0.0091 is about 437 Hz.
    std::array<float, 4> steps { 0.0091f, 0.0183f, 0.0275f, 0.0366f };
    float lfoPhase = 0.0f;

    float sample()
    {
        lfoPhase += 0.0001f;
        if (lfoPhase >= 1.0f)
            lfoPhase -= 1.0f;
        const float lfo = std::sin (6.2831855f * lfoPhase);
        // The exponent stays within 0.04 either way, so the ratio runs from about 0.973 to 1.028.
        const float ratio = std::exp2 (lfo * 0.04f);
        std::array<float, 4> out {};
        // Modulators have higher numbers than the operators they feed, so counting down means each
        // output is ready before it is read. With the row { -1, 0, 0, 2 }, operator 2 takes out[3]
        // and operator 0 takes out[1] + out[2].
        for (int i = 3; i >= 0; --i)
        {
            float pm = 0.0f;
            for (int j = i + 1; j < 4; ++j)
                if (row[(size_t) j] == i)
                    pm += out[(size_t) j];
            auto& ph = phases[(size_t) i];
            ph += steps[(size_t) i] * ratio;
            // One subtraction is enough, because a step stays below 0.04 of a cycle even at the
            // highest ratio.
            if (ph >= 1.0f)
                ph -= 1.0f;
            float s = std::sin (6.2831855f * (ph + pm));
            // Waves 0 and 3 need nothing beyond the sine in this model.
            if (waves[(size_t) i] == 1)
                s = std::asin (s);
            else if (waves[(size_t) i] == 2)
                s = std::tanh (2.5f * s);
            out[(size_t) i] = s;
        }
        return out[0] + out[1] + out[2] + out[3];
    }
};

void voiceAgainstFloor (benchmark::State& state)
{
    const auto& mix = waveMixes[(size_t) state.range (0)];
    const int algorithm = (int) state.range (1);

    FmSynthAudioProcessor processor;
    auto& tree = processor.parameters;
    setPlain (tree, "algorithm", (float) algorithm);
    for (int n = 0; n < 4; ++n)
        setPlain (tree, "op" + juce::String (n + 1) + "_wave", (float) mix.waves[(size_t) n]);
    processor.modWheelValue = 0.5f;
    setPlain (tree, "lfo_pitch", 0.3f);

    // The voice is given the addresses of the processor's wheel values, so the processor must
    // outlive it; declaring it first ensures that.
    FmVoice voice (tree, &processor.pitchBendValue, &processor.modWheelValue);
    voice.setCurrentPlaybackSampleRate (benchRate);
    // 8192 is the centre of the 14-bit pitch wheel, so the note starts without bend.
    voice.startNote (60, 0.8f, nullptr, 8192);

    Floor floor;
    floor.waves = mix.waves;
    floor.row = algorithmRouting[(size_t) algorithm];

    // Processor time, not wall time, so that other work on the machine does
    // not count; each side runs a batch of stretches between two readings.
    juce::AudioBuffer<float> buffer (2, stretch);
    std::clock_t voiceTime = 0, floorTime = 0;
    long long samples = 0;
    for (auto _ : state)
    {
        const auto t0 = std::clock();
        for (int b = 0; b < batch; ++b)
        {
            // JUCE voices add to what the buffer holds, so without clearing the signal would pile
            // up from stretch to stretch. The clearing counts as voice time.
            buffer.clear();
            voice.renderNextBlock (buffer, 0, stretch);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }
        const auto t1 = std::clock();
        float acc = 0.0f;
        for (int i = 0; i < stretch * batch; ++i)
            acc += floor.sample();
        // Marks the sum as used; otherwise the compiler could drop the whole model loop and its
        // time would fall to nothing.
        benchmark::DoNotOptimize (acc);
        const auto t2 = std::clock();
        voiceTime += t1 - t0;
        floorTime += t2 - t1;
        samples += stretch * batch;
    }
    // With a million clock ticks per second, one tick is 1000 ns. The totals are divided by the
    // samples of all iterations, and a ratio of 3 means the voice takes three times as long as the
    // model.
    const double nsPerTick = 1e9 / CLOCKS_PER_SEC;
    const double voiceNs = (double) voiceTime * nsPerTick / (double) samples;
    const double floorNs = (double) floorTime * nsPerTick / (double) samples;
    state.counters["voice_ns_per_sample"] = voiceNs;
    state.counters["floor_ns_per_sample"] = floorNs;
    state.counters["voice_over_floor"] = voiceNs / floorNs;
    state.SetLabel (std::string (mix.name) + ", algorithm " + std::to_string (algorithm + 1));
}
}

// Five wave mixes with three algorithms make 15 cases.
BENCHMARK (voiceAgainstFloor)->ArgsProduct ({ { 0, 1, 2, 3, 4 }, { 0, 1, 6 } })->MinTime (0.2);
