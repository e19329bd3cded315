// Rendering on one thread while another changes parameters, restores a state
// or renders a second instance, as hosts do. Under ThreadSanitizer these are
// the cases that show a data race; everywhere they check the sound survives.
#include <gtest/gtest.h>

#include "processor/FmSynthAudioProcessor.h"
#include "support/TemporaryHome.h"

#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <thread>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr int blocks = 400;

// A chord held from the first block, with the wheels moving; the samples of
// every block, interleaved.
struct Renderer
{
    FmSynthAudioProcessor& processor;
    std::vector<float> out;

    void renderBlocks (int count, const std::atomic<bool>* stop = nullptr)
    {
        // Runs on the calling thread, so in the threaded tests preparation can overlap the other
        // thread's changes as well.
        processor.prepareToPlay (sampleRate, blockSize);
        juce::AudioBuffer<float> buffer (2, blockSize);
        for (int b = 0; b < count && ! (stop != nullptr && stop->load()); ++b)
        {
            juce::MidiBuffer midi;
            if (b == 0)
                for (const int note : { 48, 60, 64, 67, 71 })
                    midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.8f), 0);
            // Both wheels stay within MIDI range: the pitch wheel runs from 8192 to at most 12191
            // (block 50 gives 4850 % 4000 = 850, so 9042) and the controller from 0 to 127.
            midi.addEvent (juce::MidiMessage::pitchWheel (1, 8192 + (b * 97) % 4000), 1);
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, (b * 3) % 128), 2);
            buffer.clear();
            processor.processBlock (buffer, midi);
            for (int i = 0; i < blockSize; ++i)
                for (int channel = 0; channel < 2; ++channel)
                    out.push_back (buffer.getSample (channel, i));
        }
    }
};

// Moves each parameter to a random normalised position between 0 and 1. A fixed seed repeats the
// values, but not their timing against the audio thread.
void setEvery (FmSynthAudioProcessor& processor, std::mt19937& random)
{
    std::uniform_real_distribution<float> position (0.0f, 1.0f);
    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost (position (random));
}

// Stops at the first bad value, since a NaN caught in feedback could otherwise report thousands.
// Halving the index undoes the interleaving: entry 513 is sample 256 of the right channel.
void expectFinite (const std::vector<float>& samples)
{
    for (size_t i = 0; i < samples.size(); ++i)
        if (! std::isfinite (samples[i]))
        {
            ADD_FAILURE() << "sample " << i / 2 << " is " << samples[i];
            return;
        }
}

// Compares bit patterns because == treats 0.0 and -0.0 as equal and a NaN as unequal to itself.
// Checking the sizes first keeps b[i] in range.
bool sameBits (const std::vector<float>& a, const std::vector<float>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::bit_cast<std::uint32_t> (a[i]) != std::bit_cast<std::uint32_t> (b[i]))
            return false;
    return true;
}
}

TEST (CrossThreadRendering, whileAnotherThreadChangesParameters)
{
    TemporaryHome home;
    FmSynthAudioProcessor processor;
    Renderer renderer { processor, {} };
    // Set by the audio thread once it has rendered its last block; the main thread keeps changing
    // parameters until it sees this. The join must still come before renderer.out is read, as the
    // vector itself is not synchronised.
    std::atomic<bool> rendered { false };
    std::thread audio ([&] { renderer.renderBlocks (blocks); rendered = true; });

    std::mt19937 random (15);
    while (! rendered)
        setEvery (processor, random);
    audio.join();

    EXPECT_EQ (renderer.out.size(), static_cast<size_t> (2 * blockSize * blocks));
    expectFinite (renderer.out);
}

TEST (CrossThreadRendering, ofTwoInstancesAtOnceGivesWhatEachGivesAlone)
{
    TemporaryHome home;
    FmSynthAudioProcessor alone;
    Renderer reference { alone, {} };
    // Finishes before the other two instances exist, so state leaking between those two would show
    // up as a difference from this run.
    reference.renderBlocks (blocks);

    FmSynthAudioProcessor first, second;
    Renderer a { first, {} }, b { second, {} };
    std::thread threadA ([&] { a.renderBlocks (blocks); });
    std::thread threadB ([&] { b.renderBlocks (blocks); });
    threadA.join();
    threadB.join();

    EXPECT_TRUE (sameBits (reference.out, a.out));
    EXPECT_TRUE (sameBits (reference.out, b.out));
}

TEST (CrossThreadRendering, whileAnotherThreadRestoresStates)
{
    TemporaryHome home;
    FmSynthAudioProcessor processor;
    std::mt19937 random (17);
    std::vector<juce::MemoryBlock> states (4);
    // The states are captured before the audio thread starts, so rendering cannot disturb what
    // they hold.
    for (auto& state : states)
    {
        setEvery (processor, random);
        processor.getStateInformation (state);
    }

    Renderer renderer { processor, {} };
    std::atomic<bool> rendered { false };
    std::thread audio ([&] { renderer.renderBlocks (blocks); rendered = true; });
    size_t restored = 0;
    while (! rendered)
    {
        // The counter moves on after use, so the last state restored sits at (restored - 1) % 4:
        // after 10 calls that is index 1.
        const auto& state = states[restored++ % states.size()];
        processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    }
    audio.join();
    expectFinite (renderer.out);

    // The last state restored is the one that holds.
    juce::MemoryBlock now;
    processor.getStateInformation (now);
    EXPECT_EQ (now, states[(restored - 1) % states.size()]);
}
