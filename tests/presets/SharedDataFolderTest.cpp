/*
 * Checks how several processors in one process share the data folder on disk. Each keeps its own
 * lists in memory and learns of another's change only when it reads the files again.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/presets/UserDataFolderFixture.h"

namespace
{
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using SharedDataFolder = UserDataFolderTest;
} // namespace

TEST_F (SharedDataFolder, presetSavedByOneProcessorIsListedByTheOtherAfterItsNextScan)
{
    FmSynthAudioProcessor first;
    FmSynthAudioProcessor second;

    ASSERT_TRUE (first.saveUserPreset ("Shared"));
    EXPECT_THAT (second.userPresets, IsEmpty()) << "nothing is seen before the next scan";

    second.scanUserPresets();
    EXPECT_THAT (userPresetNames (second), ElementsAre ("Shared"));
    EXPECT_EQ (second.userPresets[0].values.size(), 60u);
}

TEST_F (SharedDataFolder, eachProcessorReadsTheFavoritesOnlyWhenConstructed)
{
    FmSynthAudioProcessor first;
    // Built before the toggle below, so its favorites start empty and its later write drops the
    // entry for 3.
    FmSynthAudioProcessor second;

    first.toggleFavorite (3);
    EXPECT_FALSE (second.isFavorite (3));

    FmSynthAudioProcessor third;
    EXPECT_TRUE (third.isFavorite (3));

    // The last writer's list is what the file holds.
    second.toggleFavorite (5);
    EXPECT_EQ (readBytes (favoritesFile()), "factory:5\r\n");
    EXPECT_TRUE (first.isFavorite (3));
}
