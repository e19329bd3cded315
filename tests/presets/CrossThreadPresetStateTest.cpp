/*
 * Stresses one processor from several threads at once and then checks that it settles in a known
 * state. The test thread plays the message thread by calling the editor's timer callbacks
 * directly, while a second thread restores states or loads presets and, in the rendering test, a
 * third processes audio. Each test joins the thread that changes presets, makes one last change
 * alone, polls again and only then checks the index, the cutoff and the modified flag, since the
 * outcome of the racing part depends on timing.
 */
#include <gtest/gtest.h>

#include "UserDataFolderFixture.h"
#include "editor/FmSynthAudioProcessorEditor.h"
#include "presets/FactoryPresets.h"

#include <atomic>
#include <cmath>
#include <functional>
#include <thread>

namespace
{
// What the editor's timers do on the message thread every 100 ms, here every
// millisecond or two, until `done` holds.
void pollLikeTheEditorUntil (FmSynthAudioProcessorEditor& editor, const std::function<bool()>& done,
                             const std::function<void (int)>& eachRound = {})
{
    // The condition is tested before each round, so one that already holds lets no callback run.
    for (int round = 0; ! done(); ++round)
    {
        editor.timerCallback();
        editor.content.timerCallback();
        if (eachRound)
            eachRound (round);
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
}

juce::MemoryBlock stateOf (FmSynthAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

void restore (FmSynthAudioProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
}

// Each preset file's cutoff comes from its first letter: 'A' is 65, so Alpha gets 1300, Bravo 1320
// and Charlie 1340. The value thus tells which preset was loaded.
class CrossThreadFixture : public UserDataFolderTest
{
protected:
    void SetUp() override
    {
        for (const auto* name : { "Alpha", "Bravo", "Charlie" })
            writePreset (juce::String (name) + ".velorin", "filter_cutoff=" + juce::String (name[0] * 20) + "\r\n");
    }

    // A state that names a preset and holds edits on top of it.
    juce::MemoryBlock editedState (int presetIndex, float cutoff)
    {
        // The edit has to follow the load, which would otherwise overwrite the cutoff.
        FmSynthAudioProcessor source;
        source.loadPreset (presetIndex);
        setPlain (source, "filter_cutoff", cutoff);
        return stateOf (source);
    }
};

using CrossThreadStateRestore = CrossThreadFixture;
using CrossThreadPresetLoading = CrossThreadFixture;
} // namespace

// A host restoring state on its own thread while the editor polls the preset
// state and the user saves and deletes presets (each a rescan of the list).
TEST_F (CrossThreadStateRestore, whileTheEditorIsOpenAndPolling)
{
    // The two states differ in both preset and cutoff, and 4000 is also far from Bravo's own 1320,
    // so the final check can tell the restored edit from the preset's stored value.
    const auto factoryState = editedState (5, 300.0f);
    const auto userState = editedState (numFactoryPresets + 1, 4000.0f);

    FmSynthAudioProcessor processor;
    ASSERT_EQ (processor.userPresets.size(), 3u);
    // Declared after the processor, so the editor is destroyed before the processor it refers to.
    auto editor = std::make_unique<FmSynthAudioProcessorEditor> (processor);

    std::atomic<bool> restored { false };
    std::thread host ([&] {
        for (int i = 0; i < 60; ++i)
        {
            restore (processor, i % 2 == 0 ? factoryState : userState);
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
        restored = true;
    });
    // Rounds go in fours: round 0 saves Delta, round 2 deletes it if the list holds four presets,
    // and the odd rounds only refresh the list.
    pollLikeTheEditorUntil (*editor, [&] { return restored.load(); }, [&] (int round) {
        if (round % 4 == 0)
            processor.saveUserPreset ("Delta");
        else if (round % 4 == 2 && processor.userPresets.size() == 4u)
            processor.deleteUserPreset (numFactoryPresets + 3);
        editor->content.refreshPresetList();
    });
    host.join();
    // The host may finish between a save and its delete, which would leave Delta in the list.
    if (processor.userPresets.size() == 4u)
        processor.deleteUserPreset (numFactoryPresets + 3);

    // The last restore, once more on the host's thread, must stand whole.
    std::thread ([&] { restore (processor, userState); }).join();
    // The counter makes this exactly one round: the first test sees 0 and continues, the second
    // sees 1 and stops.
    pollLikeTheEditorUntil (*editor, [n = 0]() mutable { return n++ > 0; });
    EXPECT_EQ (processor.presetIndex.load(), numFactoryPresets + 1);
    EXPECT_NEAR (plainValue (processor, "filter_cutoff"), 4000.0f, 1.0f);
    // The edited cutoff counts as part of the restored state, not as a change made since.
    EXPECT_FALSE (processor.isPresetModified());
}

// The audio thread renders while presets load, and the editor polls.
TEST_F (CrossThreadPresetLoading, whileRenderingAndTheEditorPolls)
{
    FmSynthAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    auto editor = std::make_unique<FmSynthAudioProcessorEditor> (processor);

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 }, nonFiniteBlocks { 0 };
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        for (int block = 0; ! stop; ++block)
        {
            // Each note lasts five blocks and its release recomputes the same number: block 8
            // starts note 56, and block 13 ends 48 + (13 - 5) % 24, again 56.
            midi.clear();
            if (block % 8 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 48 + block % 24, 0.8f), 0);
            if (block % 8 == 5)
                midi.addEvent (juce::MidiMessage::noteOff (1, 48 + (block - 5) % 24), 0);
            processor.processBlock (buffer, midi);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 256; ++i)
                    if (! std::isfinite (buffer.getSample (c, i)))
                    {
                        ++nonFiniteBlocks;
                        // Ends the channel loop as well, so a block counts once however many bad
                        // samples it holds.
                        c = 2;
                        break;
                    }
            ++blocks;
        }
    });

    // Loading on the message thread, as the preset bar does, and on another.
    const int lastIndex = numFactoryPresets + 2;
    std::atomic<bool> loaded { false };
    std::thread loader ([&] {
        for (int index = 0; index <= lastIndex; index += 3)
            processor.loadPreset (index);
        loaded = true;
    });
    // These loads compete with the loader thread's, and the multiple of 7 makes them jump around
    // the factory bank.
    pollLikeTheEditorUntil (*editor, [&] { return loaded.load(); },
                            [&] (int round) { processor.loadPreset ((round * 7) % numFactoryPresets); });
    loader.join();
    // With the loader joined, no other load can follow this one, so the checks below have a
    // definite answer.
    processor.loadPreset (lastIndex);
    // Without this wait the test could pass with hardly any audio rendered.
    pollLikeTheEditorUntil (*editor, [&] { return blocks.load() > 20; });
    stop = true;
    audio.join();

    EXPECT_EQ (nonFiniteBlocks.load(), 0);
    EXPECT_EQ (processor.presetIndex.load(), lastIndex);
    // 'C' is 67, so Charlie's cutoff is 1340.
    EXPECT_NEAR (plainValue (processor, "filter_cutoff"), 'C' * 20, 1.0f);
    EXPECT_FALSE (processor.isPresetModified());
}
