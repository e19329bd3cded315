/*
 * Checks first that the heap counter notices the allocation calls it is meant to see, then uses it
 * to require that the processor's processBlock() makes none. Only that one call runs inside
 * callsDuring(); building MIDI, resizing buffers and the work of other threads stay outside the
 * count. One test varies the block size while a second thread moves parameters, the other plays
 * scenarios that keep every voice busy. Both also check that enough happened, since silent or idle
 * blocks would prove little.
 */
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "HeapCounter.h"
#include "RealtimeScenarios.h"
#include "processor/FmSynthAudioProcessor.h"
#include "support/TemporaryHome.h"

#include <atomic>
#include <cstdlib>
#include <functional>
#include <limits>
#include <new>
#include <random>
#include <thread>

namespace
{
// Stored through a volatile pointer, so that the compiler may not drop an
// allocation whose result nobody reads.
void* volatile kept = nullptr;

// One case for the parameterised counter test: code to run and the exact number of heap calls it
// must cause, releases included.
struct EntryPoint
{
    // Becomes part of the test's name, where GoogleTest accepts only letters, digits and
    // underscores.
    const char* name;
    std::function<void()> allocateAndRelease;
    long calls;
};

// GoogleTest finds this by argument lookup and uses it in its messages; otherwise it would print
// the struct's raw bytes.
void PrintTo (const EntryPoint& entry, std::ostream* os) { *os << entry.name; }

// Every test here needs the counting; without it there is nothing to prove.
template <typename Base>
class NeedsHeapCounting : public Base
{
protected:
    // A skip in SetUp() keeps the test body from running. A fixture that overrides SetUp() must
    // call this one to keep that.
    void SetUp() override
    {
        if (! heapcounter::isAvailable())
            GTEST_SKIP() << "heap counting needs glibc and no sanitizer allocator";
    }
};

using HeapCounter = NeedsHeapCounting<::testing::Test>;
using RealtimeSafety = NeedsHeapCounting<::testing::Test>;
class HeapCounterSees : public NeedsHeapCounting<::testing::TestWithParam<EntryPoint>>
{
};

// Moves parameters and plays the on-screen keyboard from another thread while
// the audio thread runs, as the editor and a host do.
class ParameterTweaker
{
public:
    explicit ParameterTweaker (FmSynthAudioProcessor& p) : processor (p), thread ([this] { run(); }) {}
    ~ParameterTweaker()
    {
        // The flag has to be set before the join, which would otherwise wait for a loop that never
        // ends.
        stop = true;
        thread.join();
    }

private:
    void run()
    {
        // The fixed seed repeats the sequence of moves, but how they interleave with the audio
        // blocks still varies from run to run.
        std::mt19937 random (5);
        auto& parameters = processor.getParameters();
        std::uniform_int_distribution<int> pick (0, parameters.size() - 1);
        std::uniform_real_distribution<float> position (0.0f, 1.0f);
        int round = 0;
        while (! stop)
        {
            auto* parameter = parameters[pick (random)];
            // The master volume is left alone because the block test overwrites and restores that
            // value itself, and a move in between would disturb it.
            if (parameter->getName (100) != "Master Volume")
                parameter->setValueNotifyingHost (position (random));
            // Even rounds start a note, odd rounds stop the one from the round before: round 6
            // plays 46, and round 7 computes 47 and releases 46. This pairing needs the 30 to be
            // even.
            const int note = 40 + (round % 30);
            if (round % 2 == 0)
                processor.keyboardState.noteOn (1, note, 0.7f);
            else
                processor.keyboardState.noteOff (1, note - 1, 0.0f);
            ++round;
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
    }

    FmSynthAudioProcessor& processor;
    std::atomic<bool> stop { false };
    // Declared last, so that the processor reference and the stop flag are initialised before the
    // new thread starts to use them.
    std::thread thread;
};

// Fills one block with events whose periods differ, so that they meet in changing combinations.
// All positions derive from the last sample's index and stay inside the block, even one of a
// single sample.
void addBlockEvents (juce::MidiBuffer& midi, int block, int numSamples)
{
    const int last = numSamples - 1;
    // Sixteen notes, each on its own channel, spread over the block: with 65 samples they fall on
    // 0, 4, 8 and so on up to 60.
    if (block % 40 == 0)
        for (int n = 0; n < 16; ++n)
            midi.addEvent (juce::MidiMessage::noteOn (1 + n % 16, 36 + n * 2, 0.8f), (n * last) / 16);
    if (block % 7 == 3)
        midi.addEvent (juce::MidiMessage::noteOn (2, 90 + block % 20, 1.0f), last / 2); // steals
    // Channel and note follow the chord's pattern, so this releases one of its notes: block 5
    // gives channel 6 and note 46, the chord's entry for n = 5.
    if (block % 11 == 5)
        midi.addEvent (juce::MidiMessage::noteOff (1 + block % 16, 36 + (block % 16) * 2), last);
    // The modulo keeps the value within the wheel's 14 bits, 0 to 16383.
    if (block % 5 == 1)
        midi.addEvent (juce::MidiMessage::pitchWheel (1 + block % 16, (block * 977) % 16384), 0);
    if (block % 6 == 2)
        midi.addEvent (juce::MidiMessage::controllerEvent (3, 1, block % 128), last / 3);
    // Controller 121 resets all controllers.
    if (block % 50 == 25)
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 121, 0), last);
    // Controller 64 is the sustain pedal. It goes down in block 10, up in block 40, down again in
    // block 70, so note-offs arrive both with it held and without.
    if (block % 30 == 10)
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, block % 60 < 30 ? 127 : 0), 0);
    if (block % 97 == 96)
        midi.addEvent (juce::MidiMessage::allNotesOff (1), last);
}

bool everyVoiceSounds (const juce::Synthesiser& synth)
{
    for (int i = 0; i < synth.getNumVoices(); ++i)
        if (! synth.getVoice (i)->isVoiceActive())
            return false;
    return true;
}

class RealtimeStealing : public NeedsHeapCounting<::testing::TestWithParam<RealtimeScenario>>
{
};
}

TEST_P (HeapCounterSees, everyCallOfThisEntryPoint)
{
    // An exact match, so a call counted twice fails just as a missed one does.
    EXPECT_EQ (heapcounter::callsDuring (GetParam().allocateAndRelease), GetParam().calls);
}

std::vector<EntryPoint> everyEntryPoint()
{
    std::vector<EntryPoint> entries {
        { "mallocAndFree", [] { kept = std::malloc (24); std::free (kept); }, 2 },
        { "callocAndFree", [] { kept = std::calloc (3, 8); std::free (kept); }, 2 },
        { "realloc", [] { kept = std::realloc (nullptr, 8); kept = std::realloc (kept, 4096); std::free (kept); }, 3 },
        { "newAndDelete", [] { auto* p = new int (3); kept = p; delete static_cast<int*> (kept); }, 2 },
        { "arrayNewAndDelete", [] { auto* p = new int[9]; kept = p; delete[] static_cast<int*> (kept); }, 2 },
        { "alignedNewAndDelete", [] {
             // An alignment of 64 is above the usual default for new, which makes the compiler
             // pick the forms that take std::align_val_t.
             struct alignas (64) Wide { float x[16]; };
             auto* p = new Wide(); kept = p; delete static_cast<Wide*> (kept); }, 2 },
        { "nothrowNewAndDelete", [] { auto* p = new (std::nothrow) int (3); kept = p; delete static_cast<int*> (kept); }, 2 },
        { "releaseOfNullIsNoCall", [] { kept = nullptr; std::free (kept); }, 0 },
    };
#if defined(__GLIBC__)
    // The size is a multiple of the alignment, as C has asked of aligned_alloc; posix_memalign has
    // no such rule, hence the 100 below.
    entries.push_back ({ "alignedAlloc", [] { kept = std::aligned_alloc (64, 128); std::free (kept); }, 2 });
    entries.push_back ({ "posixMemalign", [] { void* p = nullptr; (void) posix_memalign (&p, 64, 100); kept = p; std::free (kept); }, 2 });
#endif
    return entries;
}

INSTANTIATE_TEST_SUITE_P (EntryPoints, HeapCounterSees, ::testing::ValuesIn (everyEntryPoint()),
                          [] (const auto& entry) { return std::string (entry.param.name); });

// The framework's containers call the C functions directly, not operator new.
TEST_F (HeapCounter, seesAFrameworkContainerGrowOnTheCountingThreadOnly)
{
    // The array's storage is gone when the lambda returns. The pointer is kept only to make the
    // allocation observable and must not be read through.
    const auto grow = [] {
        juce::Array<int> values;
        for (int i = 0; i < 100; ++i)
            values.add (i);
        kept = values.getRawDataPointer();
    };
    EXPECT_GT (heapcounter::callsDuring (grow), 0);


    // A thread that grows a container while this one counts is not counted.
    std::atomic<int> stage { 0 };
    // Created before counting begins, so that starting the thread is not counted. It spins until
    // stage is 1, which is set inside the counted section, and then grows its array while this
    // thread is counting and waiting. Spinning on an atomic makes no heap calls of its own.
    std::thread other ([&] {
        while (stage.load() == 0) {}
        grow();
        stage = 2;
    });
    const auto whileOtherGrows = heapcounter::callsDuring ([&] {
        stage = 1;
        while (stage.load() != 2) {}
    });
    other.join();
    EXPECT_EQ (whileOtherGrows, 0);
}

TEST_F (RealtimeSafety, processBlockNeverTouchesTheHeapAfterPrepare)
{
    TemporaryHome home;
    FmSynthAudioProcessor processor;
    constexpr int maxBlock = 2048;
    // Prepared for the largest block, as the sizes below go up to it and nothing prepares the
    // processor again.
    processor.prepareToPlay (48000.0, maxBlock);

    juce::AudioBuffer<float> buffer (2, maxBlock);
    juce::MidiBuffer midi;
    midi.ensureSize (16384); // hosts hand over a MIDI buffer with room to spare
    auto* master = processor.parameters.getRawParameterValue ("master");

    int soundingBlocks = 0, guardedBlocks = 0;
    long heapCallsInBlocks = 0;
    {
        // The inner scope joins this thread before the results are checked and before the
        // processor is destroyed.
        ParameterTweaker tweaker (processor);
        // Every size up to 256, then a spread up to the largest, each twice.
        std::vector<int> sizes;
        // Gives 1 to 256, then steps of 37 up to 2032. The steps miss 2048, so it is added by
        // hand: 305 sizes, or 610 blocks in two passes.
        for (int size = 1; size <= maxBlock; size += size < 256 ? 1 : 37)
            sizes.push_back (size);
        sizes.push_back (maxBlock);
        int block = 0;
        for (int pass = 0; pass < 2; ++pass)
        {
            for (const int numSamples : sizes)
            {
                ++block;
                // The last argument asks JUCE to keep the storage it has when the buffer shrinks.
                // The contents are not cleared.
                buffer.setSize (2, numSamples, false, false, true);
                midi.clear();
                addBlockEvents (midi, block, numSamples);
                // Now and then a non-finite master gain makes the guard fire.
                const bool poison = block % 37 == 17;
                const float masterBefore = master->load();
                if (poison)
                    master->store (std::numeric_limits<float>::quiet_NaN());

                heapCallsInBlocks += heapcounter::callsDuring ([&] { processor.processBlock (buffer, midi); });

                if (poison)
                {
                    // Restored straight away, so that the NaN gain lasts for one block only.
                    master->store (masterBefore);
                    // Complete silence is taken as the sign that the guard fired.
                    guardedBlocks += buffer.getMagnitude (0, numSamples) == 0.0f ? 1 : 0;
                }
                else if (buffer.getMagnitude (0, numSamples) > 0.0f)
                {
                    ++soundingBlocks;
                }
            }
        }
    }

    EXPECT_EQ (heapCallsInBlocks, 0);
    EXPECT_GT (soundingBlocks, 100) << "the run must actually play notes";
    EXPECT_GT (guardedBlocks, 10) << "the non-finite guard must have fired";
}

TEST_P (RealtimeStealing, processBlockMakesNoHeapCall)
{
    const auto& scenario = GetParam();
    TemporaryHome home;
    FmSynthAudioProcessor processor;
    // Settings are matched by the parameter's displayed name, not its id, and hold normalised
    // values.
    for (const auto& [name, value] : scenario.settings)
        for (auto* parameter : processor.getParameters())
            if (parameter->getName (100) == name)
                parameter->setValueNotifyingHost (value);
    processor.prepareToPlay (48000.0, scenario.blockSize);

    juce::AudioBuffer<float> buffer (2, scenario.blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (65536);
    long heapCallsInBlocks = 0;
    int fullBlocks = 0;
    for (int block = 0; block < scenario.blocks; ++block)
    {
        midi.clear();
        scenario.addEvents (block, scenario.blockSize, midi);
        // Looked at before the block is processed, because that is when a new note would find no
        // free voice and have to steal one.
        fullBlocks += everyVoiceSounds (processor.synth) ? 1 : 0;
        heapCallsInBlocks += heapcounter::callsDuring ([&] { processor.processBlock (buffer, midi); });
    }

    EXPECT_EQ (heapCallsInBlocks, 0);
    EXPECT_GT (fullBlocks, scenario.blocks / 2) << "every voice must be busy, so that notes steal";
}

INSTANTIATE_TEST_SUITE_P (Playing, RealtimeStealing, ::testing::ValuesIn (realtimescenarios::all()),
                          [] (const auto& scenario) { return scenario.param.name; });

int main (int argc, char** argv)
{
    // Comes before JUCE is initialised and before any test runs. The initialiser then lives until
    // main returns, so it covers all the tests.
    TemporaryHome::installProcessWide();
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
