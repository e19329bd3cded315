/*
 * Gives preset tests a redirected data folder and small helpers that write and read its files as
 * raw bytes. Files usually go to disk before a processor is created, because its constructor does
 * the first scan.
 */
#pragma once

#include <gtest/gtest.h>

#include "processor/FmSynthAudioProcessor.h"
#include "support/TemporaryHome.h"

// A fresh, empty per-user data folder for each test, with helpers to lay out
// preset and favorites files on disk before processors are created.
class UserDataFolderTest : public ::testing::Test
{
protected:
    // Asked anew at each call, so the paths follow whatever folder the environment names at that
    // moment.
    static juce::File dataFolder() { return FmSynthAudioProcessor::getDataDirectory(); }
    static juce::File presetFolder() { return dataFolder().getChildFile ("User Presets"); }
    static juce::File favoritesFile() { return dataFolder().getChildFile ("favorites.txt"); }

    static juce::File writeRaw (const juce::File& file, const juce::String& bytes)
    {
        file.getParentDirectory().createDirectory();
        // Bytes go out unchanged, which lets a test choose its own line ends and broken headers.
        file.replaceWithData (bytes.toRawUTF8(), bytes.getNumBytesAsUTF8());
        return file;
    }

    // The default body holds one valid pair, since the reader refuses a header with nothing usable
    // after it.
    static juce::File writePreset (const juce::String& fileName,
                                   const juce::String& body = "op1_level=0.5\r\n")
    {
        return writeRaw (presetFolder().getChildFile (fileName), "VelorinPreset 1\r\n" + body);
    }

    static void writeFavorites (const juce::String& bytes) { writeRaw (favoritesFile(), bytes); }

    static juce::String readBytes (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        // The size is passed because the block has no terminating zero.
        return juce::String::fromUTF8 (static_cast<const char*> (block.getData()), (int) block.getSize());
    }

    static std::vector<juce::String> userPresetNames (const FmSynthAudioProcessor& processor)
    {
        std::vector<juce::String> names;
        for (const auto& preset : processor.userPresets)
            names.push_back (preset.name);
        return names;
    }

    static juce::RangedAudioParameter& parameter (FmSynthAudioProcessor& processor, const juce::String& id)
    {
        auto* found = processor.parameters.getParameter (id);
        EXPECT_NE (found, nullptr) << id;
        return *found;
    }

    static void setPlain (FmSynthAudioProcessor& processor, const juce::String& id, float plainValue)
    {
        auto& p = parameter (processor, id);
        p.setValueNotifyingHost (p.convertTo0to1 (plainValue));
    }

    static float plainValue (FmSynthAudioProcessor& processor, const juce::String& id)
    {
        return processor.parameters.getRawParameterValue (id)->load();
    }

    // Belongs to the fixture object, so it outlives the processors declared in a test body.
    TemporaryHome home;
};
