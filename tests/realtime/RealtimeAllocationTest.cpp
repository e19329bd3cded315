/*
 * Runs the processor through thousands of blocks and requires that processBlock makes no heap
 * call. The global new and delete operators are replaced by versions that add to heapCalls only on
 * a thread whose flag is set, and CountedScope sets that flag just around processBlock. Meanwhile
 * a second thread moves parameters and plays keys. Another test confirms that the counter does
 * count, so a total of zero means something.
 */
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "processor/FmSynthAudioProcessor.h"
#include "support/TemporaryHome.h"

#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>
#include <random>
#include <thread>

// Every heap allocation and release of the process goes through these; only
// those made on a thread that asked for counting are counted.
namespace
{
// One flag per thread, so allocations made by ParameterTweaker's thread during a block are not
// charged to processBlock.
thread_local bool countOnThisThread = false;
std::atomic<long> heapCalls { 0 };

void* allocate (std::size_t size)
{
    if (countOnThisThread)
        heapCalls.fetch_add (1);
    // malloc may return null for size 0, whereas operator new must return a real pointer, so at
    // least one byte is requested.
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    if (countOnThisThread)
        heapCalls.fetch_add (1);
    const auto a = static_cast<std::size_t> (alignment);
    // Rounds the size up to a multiple of the alignment, as aligned_alloc expects: 100 bytes at
    // alignment 64 become 128.
    if (void* p = std::aligned_alloc (a, (size + a - 1) / a * a))
        return p;
    throw std::bad_alloc();
}

void release (void* p) noexcept
{
    // Deleting null releases nothing, so it is not counted.
    if (p != nullptr && countOnThisThread)
        heapCalls.fetch_add (1);
    // free accepts blocks from both malloc and aligned_alloc, which is why every form of delete
    // can share this function.
    std::free (p);
}
}

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    // The nothrow form must report failure as null, so the bad_alloc thrown by allocate is caught
    // here.
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void operator delete (void* p) noexcept { release (p); }
void operator delete[] (void* p) noexcept { release (p); }
void operator delete (void* p, std::size_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t) noexcept { release (p); }
void operator delete (void* p, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { release (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { release (p); }

namespace
{
// Scopes must not be nested on a thread: the inner destructor would switch counting off for the
// rest of the outer one.
struct CountedScope
{
    CountedScope() { countOnThisThread = true; }
    ~CountedScope() { countOnThisThread = false; }
};

// Moves parameters and plays the on-screen keyboard from another thread while
// the audio thread runs, as the editor and a host do.
class ParameterTweaker
{
public:
    explicit ParameterTweaker (FmSynthAudioProcessor& p) : processor (p), thread ([this] { run(); }) {}
    ~ParameterTweaker()
    {
        // Set before join, since run loops until it sees the flag and join would otherwise wait
        // forever.
        stop = true;
        thread.join();
    }

private:
    void run()
    {
        std::mt19937 random (5);
        auto& parameters = processor.getParameters();
        std::uniform_int_distribution<int> pick (0, parameters.size() - 1);
        std::uniform_real_distribution<float> position (0.0f, 1.0f);
        int round = 0;
        while (! stop)
        {
            auto* parameter = parameters[pick (random)];
            // The test writes NaN to the master gain and later restores it; a move from this
            // thread could overwrite either value.
            if (parameter->getName (100) != "Master Volume")
                parameter->setValueNotifyingHost (position (random));
            // Even rounds press a key and the following odd round releases it: round 0 presses 40,
            // round 1 computes 41 and releases 40.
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
    // Declared last because the thread starts during construction and reads processor and stop,
    // which must be initialised by then.
    std::thread thread;
};

void addBlockEvents (juce::MidiBuffer& midi, int block, int numSamples)
{
    // The highest valid sample position. In a block of one sample it is 0, and every event lands
    // there.
    const int last = numSamples - 1;
    if (block % 40 == 0)
        for (int n = 0; n < 16; ++n)
            midi.addEvent (juce::MidiMessage::noteOn (1 + n % 16, 36 + n * 2, 0.8f), (n * last) / 16);
    if (block % 7 == 3)
        midi.addEvent (juce::MidiMessage::noteOn (2, 90 + block % 20, 1.0f), last / 2); // steals
    // Matches the chord above, where note 36 + 2n is on channel 1 + n: block 5 releases note 46 on
    // channel 6.
    if (block % 11 == 5)
        midi.addEvent (juce::MidiMessage::noteOff (1 + block % 16, 36 + (block % 16) * 2), last);
    if (block % 5 == 1)
        midi.addEvent (juce::MidiMessage::pitchWheel (1 + block % 16, (block * 977) % 16384), 0);
    if (block % 6 == 2)
        midi.addEvent (juce::MidiMessage::controllerEvent (3, 1, block % 128), last / 3);
    if (block % 50 == 25)
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 121, 0), last);
    // Controller 64 is the sustain pedal: down at block 10, up at block 40, and so on by turns.
    if (block % 30 == 10)
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, block % 60 < 30 ? 127 : 0), 0);
    if (block % 97 == 96)
        midi.addEvent (juce::MidiMessage::allNotesOff (1), last);
}
}

TEST (RealtimeSafety, processBlockNeverTouchesTheHeapAfterPrepare)
{
    TemporaryHome home;
    FmSynthAudioProcessor processor;
    constexpr int maxBlock = 2048;
    processor.prepareToPlay (48000.0, maxBlock);

    juce::AudioBuffer<float> buffer (2, maxBlock);
    juce::MidiBuffer midi;
    midi.ensureSize (16384); // hosts hand over a MIDI buffer with room to spare
    auto* master = processor.parameters.getRawParameterValue ("master");

    int soundingBlocks = 0, guardedBlocks = 0;
    long heapCallsInBlocks = 0;
    {
        ParameterTweaker tweaker (processor);
        // Every size up to 256, then a spread up to the largest, each twice.
        std::vector<int> sizes;
        // Steps by 1 up to 256, then by 37 up to 2032; the largest size is not hit by the steps
        // and is added separately.
        for (int size = 1; size <= maxBlock; size += size < 256 ? 1 : 37)
            sizes.push_back (size);
        sizes.push_back (maxBlock);
        int block = 0;
        for (int pass = 0; pass < 2; ++pass)
        {
            for (const int numSamples : sizes)
            {
                ++block;
                // The last argument keeps the existing storage when the size changes, so the
                // buffer stays within its first allocation.
                buffer.setSize (2, numSamples, false, false, true);
                midi.clear();
                addBlockEvents (midi, block, numSamples);
                // Now and then a non-finite master gain makes the guard fire.
                const bool poison = block % 37 == 17;
                const float masterBefore = master->load();
                if (poison)
                    master->store (std::numeric_limits<float>::quiet_NaN());

                // Only this thread counts, so the difference before and after belongs to this
                // block alone.
                const auto before = heapCalls.load();
                {
                    CountedScope counted;
                    processor.processBlock (buffer, midi);
                }
                heapCallsInBlocks += heapCalls.load() - before;

                if (poison)
                {
                    // Restored before the next block, so the NaN gain lasts for one block; that
                    // block counts as guarded only if its output is entirely zero.
                    master->store (masterBefore);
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

TEST (RealtimeSafety, theCounterSeesAnAllocationOnTheCountingThread)
{
    const auto before = heapCalls.load();
    {
        CountedScope counted;
        auto* p = new int (3);
        delete p;
    }
    // One for the new and one for the delete.
    EXPECT_EQ (heapCalls.load() - before, 2);
}

int main (int argc, char** argv)
{
    TemporaryHome::installProcessWide();
    // Keeps JUCE's message manager alive until all tests have run.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
