// Whole-instrument speed: 16 held notes through processBlock with every
// effect mixed in, the cost of an idle instance, and the voice's elementary
// functions beside the standard library's.
#include <benchmark/benchmark.h>

#include "bench/ElementaryLoops.h"
#include "processor/FmSynthAudioProcessor.h"
#include "processor/InstructionSet.h"

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr double benchRate = 48000.0;
constexpr int heldNotes = 16;

constexpr std::array<std::array<int, 4>, 5> waveMixes { {
    { 0, 0, 0, 0 }, { 1, 1, 1, 1 }, { 2, 2, 2, 2 }, { 3, 3, 3, 3 }, { 0, 1, 2, 3 },
} };
constexpr std::array<const char*, 5> waveMixNames { "sine", "triangle", "square", "saw", "mixed" };
constexpr std::array<float, 4> distinctCoarseRatios { 1.0f, 2.0f, 3.5f, 5.0f };

// The value is in the parameter's own units and is mapped to 0 to 1 before it is set. The id has
// to exist in the tree.
void setPlain (FmSynthAudioProcessor& processor, const juce::String& id, float value)
{
    auto* p = processor.parameters.getParameter (id);
    p->setValueNotifyingHost (p->convertTo0to1 (value));
}

// Events in `midi` reach the first block only, since the buffer is cleared after each one. It is
// therefore empty on return, and the timed loops below rely on that when they pass the same buffer
// again without clearing it.
void runBlocks (FmSynthAudioProcessor& processor, juce::AudioBuffer<float>& buffer, int blocks, juce::MidiBuffer& midi)
{
    for (int b = 0; b < blocks; ++b)
    {
        processor.processBlock (buffer, midi);
        midi.clear();
    }
}

// Real-time factor: seconds of audio rendered per second of work.
void sixteenHeldNotes (benchmark::State& state)
{
    const int algorithm = (int) state.range (0);
    const int blockSize = (int) state.range (1);
    const auto& waves = waveMixes[(size_t) state.range (2)];
    const bool wheelUp = state.range (3) != 0;
    const bool distinctRatios = state.range (4) != 0;

    FmSynthAudioProcessor processor;
    setPlain (processor, "algorithm", (float) algorithm);
    for (int n = 0; n < 4; ++n)
        setPlain (processor, "op" + juce::String (n + 1) + "_wave", (float) waves[(size_t) n]);
    // The default operators all sit at ratio 1, and operators at one ratio
    // share their phase; a patch whose four ratios differ shares nothing.
    if (distinctRatios)
        for (int n = 0; n < 4; ++n)
            setPlain (processor, "op" + juce::String (n + 1) + "_coarse", distinctCoarseRatios[(size_t) n]);
    setPlain (processor, "cho_mix", 0.4f);
    setPlain (processor, "dly_mix", 0.3f);
    setPlain (processor, "rev_mix", 0.3f);
    setPlain (processor, "filter_type", 1.0f);
    setPlain (processor, "lfo_pitch", 0.2f);
    processor.prepareToPlay (benchRate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (int n = 0; n < heldNotes; ++n)
        midi.addEvent (juce::MidiMessage::noteOn (1, 40 + 3 * n, 0.8f), 0);
    if (wheelUp)
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, 64), 0);
    runBlocks (processor, buffer, (int) (2.0 * benchRate) / blockSize, midi); // past attack and decay

    long long samples = 0;
    for (auto _ : state)
    {
        processor.processBlock (buffer, midi);
        samples += blockSize;
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    // Seconds of audio per second of this thread's processor time.
    state.counters["realtime_factor"] = benchmark::Counter ((double) samples / benchRate, benchmark::Counter::kIsRate);
    state.SetLabel ("algorithm " + std::to_string (algorithm + 1) + ", " + std::to_string (blockSize) + " samples, " + waveMixNames[(size_t) state.range (2)]
                    + (wheelUp ? ", modulation wheel half up" : "") + (distinctRatios ? ", ratios 1, 2, 3.5, 5" : ""));
}

// Share of one core an instance takes with no voice sounding and the
// effects settled to silence.
void settledIdleInstance (benchmark::State& state)
{
    const int blockSize = (int) state.range (0);
    FmSynthAudioProcessor processor;
    setPlain (processor, "cho_mix", 0.4f);
    setPlain (processor, "dly_mix", 0.3f);
    setPlain (processor, "rev_mix", 0.3f);
    processor.prepareToPlay (benchRate, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    // One note is played and released first, so the effects hold a real signal that has to die
    // away before timing starts.
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 0);
    runBlocks (processor, buffer, (int) (0.5 * benchRate) / blockSize, midi);
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), 0);
    // Sixty seconds of audio, which is 45000 blocks of 64 samples or 5625 of 512. The first block
    // carries the note-off, the only event in the buffer because the previous run left it empty.
    runBlocks (processor, buffer, (int) (60.0 * benchRate) / blockSize, midi); // tails die away

    long long samples = 0;
    for (auto _ : state)
    {
        processor.processBlock (buffer, midi);
        samples += blockSize;
    }
    // Processor seconds per second of audio, and its inverse.
    state.counters["core_share"] = benchmark::Counter ((double) samples / benchRate, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // The reciprocal of core_share: a share of 0.02 reads here as 50, the number of such instances
    // that would fill one core.
    state.counters["one_in"] = benchmark::Counter ((double) samples / benchRate, benchmark::Counter::kIsRate);
    state.SetLabel (std::to_string (blockSize) + " samples");
}

// The heavy sound: algorithm 2, every operator a triangle, chorus, delay and
// reverb each mixed in at one half, the lowpass on, and the modulation wheel
// half up (controller 1 at 64), which brings in the LFO.
void setHeavySound (FmSynthAudioProcessor& processor)
{
    setPlain (processor, "algorithm", 1.0f);
    for (int n = 0; n < 4; ++n)
        setPlain (processor, "op" + juce::String (n + 1) + "_wave", 1.0f);
    setPlain (processor, "cho_mix", 0.5f);
    setPlain (processor, "dly_mix", 0.5f);
    setPlain (processor, "rev_mix", 0.5f);
    setPlain (processor, "filter_type", 1.0f);
}

void addChord (juce::MidiBuffer& midi, int notes)
{
    for (int n = 0; n < notes; ++n)
        midi.addEvent (juce::MidiMessage::noteOn (1, 40 + 3 * n, 0.8f), 0);
}

// The instruction set the engine's loops run on (VELORIN_ISA picks a narrower one).
std::string dispatchLabel()
{
    return ", " + std::string (instructionSetName (chosenInstructionSet()));
}

// Held notes of the heavy sound or of the default one, past their attacks and decays.
void heavySound (benchmark::State& state)
{
    const int blockSize = (int) state.range (0);
    const int notes = (int) state.range (1);
    const bool heavy = state.range (2) != 0;

    FmSynthAudioProcessor processor;
    if (heavy)
        setHeavySound (processor);
    processor.prepareToPlay (benchRate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    addChord (midi, notes);
    if (heavy)
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, 64), 0);
    runBlocks (processor, buffer, (int) (2.0 * benchRate) / blockSize, midi);

    long long samples = 0;
    for (auto _ : state)
    {
        processor.processBlock (buffer, midi);
        samples += blockSize;
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    state.counters["realtime_factor"] = benchmark::Counter ((double) samples / benchRate, benchmark::Counter::kIsRate);
    state.SetLabel (std::string (heavy ? "heavy" : "default") + " sound, " + std::to_string (notes) + (notes == 1 ? " note, " : " notes, ") + std::to_string (blockSize)
                    + " samples" + dispatchLabel());
}

// The block that carries 16 simultaneous note-ons, of the heavy sound or of
// the default one: every voice starts its note and renders the block's first
// samples of its attack. Between blocks the notes are cut without tail-off,
// which frees the voices as a released chord would, so each timed block
// starts all 16 again.
void sixteenNoteOnBlock (benchmark::State& state)
{
    const int blockSize = (int) state.range (0);
    const bool heavy = state.range (1) != 0;

    FmSynthAudioProcessor processor;
    if (heavy)
        setHeavySound (processor);
    processor.prepareToPlay (benchRate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    if (heavy)
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, 64), 0);
    addChord (midi, heldNotes);
    runBlocks (processor, buffer, (int) (1.0 * benchRate) / blockSize, midi);

    juce::MidiBuffer chord;
    for (auto _ : state)
    {
        state.PauseTiming();
        processor.synth.allNotesOff (0, false);
        chord.clear();
        addChord (chord, heldNotes);
        state.ResumeTiming();
        processor.processBlock (buffer, chord);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    state.counters["us_per_block"] = benchmark::Counter ((double) state.iterations() * 1.0e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel (std::string (heavy ? "heavy" : "default") + " sound, 16 note-ons, " + std::to_string (blockSize) + " samples"
                    + dispatchLabel());
}

// Elementary functions over a run of inputs of the engine's range, ours as
// the engine's vector loops evaluate them and the standard library's.
std::vector<float> inputs (float lo, float hi)
{
    // The generator is seeded afresh on each call, so the same range gives the same 1024 values
    // and both versions of a function are timed on identical input.
    std::mt19937 random (7);
    std::uniform_real_distribution<float> d (lo, hi);
    std::vector<float> v (1024);
    for (auto& x : v)
        x = d (random);
    return v;
}

void stdSine (const float* x, float* y, int n) { for (int i = 0; i < n; ++i) y[i] = std::sin (x[i]); }
void stdArcsine (const float* x, float* y, int n) { for (int i = 0; i < n; ++i) y[i] = std::asin (x[i]); }
void stdTanh (const float* x, float* y, int n) { for (int i = 0; i < n; ++i) y[i] = std::tanh (x[i]); }
void stdPowerOfTwo (const float* x, float* y, int n) { for (int i = 0; i < n; ++i) y[i] = std::exp2 (x[i]); }

struct FunctionCase
{
    const char* name;
    float lo, hi;
    void (*ElementaryLoops::*ours) (const float*, float*, int);
    void (*library) (const float*, float*, int);
};

constexpr std::array<FunctionCase, 4> functionCases { {
    { "sine", 0.0f, 6.2831855f, &ElementaryLoops::sine, stdSine },
    { "arcsine", -1.0f, 1.0f, &ElementaryLoops::arcsine, stdArcsine },
    { "tanh", -2.5f, 2.5f, &ElementaryLoops::hyperbolicTangent, stdTanh },
    { "power of two", -3.2f, 3.2f, &ElementaryLoops::powerOfTwo, stdPowerOfTwo },
} };

void elementaryFunction (benchmark::State& state)
{
    const auto& c = functionCases[(size_t) state.range (0)];
    const bool ours = state.range (1) == 0;
    const auto function = ours ? chosenElementaryLoops().*c.ours : c.library;
    const auto x = inputs (c.lo, c.hi);
    std::vector<float> y (x.size());
    for (auto _ : state)
    {
        function (x.data(), y.data(), (int) x.size());
        benchmark::DoNotOptimize (y.data());
    }
    state.SetItemsProcessed ((int64_t) state.iterations() * (int64_t) x.size());
    state.SetLabel (std::string (c.name) + (ours ? ", own" : ", standard library"));
}
}

// Every algorithm and waveform mix with the wheels at rest, every algorithm
// with the modulation wheel up, which brings in the LFO, and every algorithm
// with four different operator ratios, with the wheel at rest and up.
BENCHMARK (sixteenHeldNotes)->ArgsProduct ({ benchmark::CreateDenseRange (0, 9, 1), { 64, 512 }, { 0, 1, 2, 3, 4 }, { 0 }, { 0 } })->MinTime (0.1);
BENCHMARK (sixteenHeldNotes)->ArgsProduct ({ benchmark::CreateDenseRange (0, 9, 1), { 64, 512 }, { 4 }, { 1 }, { 0 } })->MinTime (0.1);
BENCHMARK (sixteenHeldNotes)->ArgsProduct ({ benchmark::CreateDenseRange (0, 9, 1), { 64, 512 }, { 4 }, { 0, 1 }, { 1 } })->MinTime (0.1);
BENCHMARK (settledIdleInstance)->Arg (64)->Arg (512)->MinTime (0.5);
BENCHMARK (elementaryFunction)->ArgsProduct ({ { 0, 1, 2, 3 }, { 0, 1 } });
BENCHMARK (heavySound)->ArgsProduct ({ { 64, 512 }, { 16, 1 }, { 1, 0 } })->MinTime (0.2);
BENCHMARK (sixteenNoteOnBlock)->ArgsProduct ({ { 64, 512 }, { 1, 0 } })->MinTime (0.2);
