/*
 * Pins down how favorites are kept as text keys, in memory and in a file, and how keys map to
 * preset indices. Tests prepare preset and favorites files first and then construct a processor,
 * which reads them. Toggling changes the list and rewrites the file, so several tests compare its
 * exact bytes. Reading accepts keys without asking whether their preset exists; that question
 * comes up when indices are requested or a toggle drops dead keys.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/presets/UserDataFolderFixture.h"

namespace
{
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Favorites = UserDataFolderTest;
} // namespace

TEST_F (Favorites, presetKeysNameFactoryAndUserPresetsAndNothingElse)
{
    {
        // This processor is built before any preset file is written, so index 128 names nothing
        // yet.
        FmSynthAudioProcessor processor;
        EXPECT_EQ (processor.getPresetKey (128), "") << "no user presets";
    }

    writePreset ("Alpha.velorin");
    writePreset ("beta.velorin");
    FmSynthAudioProcessor processor;

    // Factory presets take 0 to 127 and user presets follow from 128. The cases cover both edges
    // of each range: -1, 0, 127, 128, 129 and 130.
    const struct { int index; const char* key; } cases[] = {
        { -1, "" }, { 0, "factory:0" }, { 42, "factory:42" }, { 127, "factory:127" },
        { 128, "user:Alpha" }, { 129, "user:beta" }, { 130, "" }, { 1000, "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (processor.getPresetKey (c.index), c.key) << c.index;
}

TEST_F (Favorites, indexThatNamesNoPresetIsNeverAFavoriteAndWritesNoFile)
{
    FmSynthAudioProcessor processor;

    // Without user presets, 128 is the first index past the end.
    for (const auto index : { -1, 128, 500 })
    {
        EXPECT_FALSE (processor.isFavorite (index));
        processor.toggleFavorite (index);
    }

    EXPECT_THAT (processor.favorites, IsEmpty());
    EXPECT_FALSE (favoritesFile().exists());
}

TEST_F (Favorites, marksGoToTheEndAndUnmarkingKeepsTheOrderOfTheRest)
{
    writePreset ("Pad.velorin");
    FmSynthAudioProcessor processor;

    // Deliberately not in index order, so the result shows that the order of marking is kept.
    for (const auto index : { 7, 128, 2 })
        processor.toggleFavorite (index);

    EXPECT_THAT (processor.favorites, ElementsAre ("factory:7", "user:Pad", "factory:2"));
    EXPECT_EQ (readBytes (favoritesFile()), "factory:7\r\nuser:Pad\r\nfactory:2\r\n");

    processor.toggleFavorite (128);
    EXPECT_THAT (processor.favorites, ElementsAre ("factory:7", "factory:2"));
    EXPECT_TRUE (processor.isFavorite (2));
    EXPECT_FALSE (processor.isFavorite (128));
    EXPECT_THAT (processor.getFavoriteIndices(), ElementsAre (7, 2));
}

TEST_F (Favorites, readingTrimsKeysAndDropsEverythingThatIsNoKey)
{
    writePreset ("Alpha.velorin");
    // Only two keys survive. Blanks around the first factory:4 are trimmed and its repeat is not
    // listed again. The prefix is case-sensitive, which rules out "Factory:5" and "USER:Alpha".
    writeFavorites ("  factory:4 \t\r\nFactory:5\n# factory:6\rfactory:4\r\n\r\n   \nuser:Alpha\nsomething\r\nUSER:Alpha\n");

    FmSynthAudioProcessor processor;
    EXPECT_THAT (processor.favorites, ElementsAre ("factory:4", "user:Alpha"));
    EXPECT_THAT (processor.getFavoriteIndices(), ElementsAre (4, 128));
}

TEST_F (Favorites, togglingTwiceRestoresTheListButDropsKeysThatNameNoPreset)
{
    writeFavorites ("factory:5\r\nuser:Gone\r\nfactory:128\r\nfactory:9\r\n");
    FmSynthAudioProcessor processor;

    EXPECT_THAT (processor.favorites, ElementsAre ("factory:5", "user:Gone", "factory:128", "factory:9"))
        << "keys are not tested when read";
    EXPECT_THAT (processor.getFavoriteIndices(), ElementsAre (5, 9));

    // The first toggle adds factory:3 and the second removes it. What remains changed is that
    // user:Gone and factory:128, one past the last factory preset, have left the list and the
    // file.
    processor.toggleFavorite (3);
    processor.toggleFavorite (3);

    EXPECT_THAT (processor.favorites, ElementsAre ("factory:5", "factory:9"));
    EXPECT_EQ (readBytes (favoritesFile()), "factory:5\r\nfactory:9\r\n");
}

TEST_F (Favorites, userKeyMatchesTheNameExactlyIncludingLetterCase)
{
    writePreset ("Alpha.velorin");
    writeFavorites ("user:alpha\r\n");
    FmSynthAudioProcessor processor;

    EXPECT_FALSE (processor.isFavorite (128));
    EXPECT_THAT (processor.getFavoriteIndices(), IsEmpty());

    // Marking another preset drops user:alpha, because no preset has exactly that name.
    processor.toggleFavorite (0);
    EXPECT_EQ (readBytes (favoritesFile()), "factory:0\r\n");
}

TEST_F (Favorites, oddFactoryKeysCountAsTheirNumberButAreComparedAsWritten)
{
    writeFavorites ("factory:007\r\nfactory:7x\r\nfactory:\r\nfactory:-1\r\n");
    FmSynthAudioProcessor processor;

    // factory:007 and factory:7x both count as 7, which is listed once; an empty number counts as
    // 0 and -1 names no preset. isFavorite(7) looks for the text "factory:7" and so finds nothing.
    EXPECT_THAT (processor.getFavoriteIndices(), ElementsAre (7, 0));
    EXPECT_FALSE (processor.isFavorite (7));

    // Adds the plain key beside the odd ones instead of removing them, and drops factory:-1.
    processor.toggleFavorite (7);

    EXPECT_THAT (processor.favorites, ElementsAre ("factory:007", "factory:7x", "factory:", "factory:7"));
    EXPECT_THAT (processor.getFavoriteIndices(), ElementsAre (7, 0));
    EXPECT_TRUE (processor.isFavorite (7));
    EXPECT_EQ (readBytes (favoritesFile()), "factory:007\r\nfactory:7x\r\nfactory:\r\nfactory:7\r\n");
}

TEST_F (Favorites, userPresetRemovedBehindTheProcessorsBackCountsUntilTheNextScan)
{
    const auto file = writePreset ("Alpha.velorin");
    writeFavorites ("user:Alpha\r\n");
    FmSynthAudioProcessor processor;

    // The processor still has the preset in its scanned list, so the next toggle keeps the key.
    // After the rescan the following toggle drops it.
    file.deleteFile();
    processor.toggleFavorite (1);
    EXPECT_THAT (processor.favorites, ElementsAre ("user:Alpha", "factory:1"));

    processor.scanUserPresets();
    processor.toggleFavorite (2);
    EXPECT_THAT (processor.favorites, ElementsAre ("factory:1", "factory:2"));
    EXPECT_EQ (readBytes (favoritesFile()), "factory:1\r\nfactory:2\r\n");
}

TEST_F (Favorites, nameEndingInWhitespaceIsNoLongerAFavoriteAfterARestart)
{
    // The name keeps its trailing space, so the key in memory ends in one too. Reading the file
    // trims it to "user:Trailing", which no longer equals the preset's key.
    writePreset ("Trailing .velorin");

    {
        FmSynthAudioProcessor processor;
        processor.toggleFavorite (128);
        EXPECT_TRUE (processor.isFavorite (128));
    }

    FmSynthAudioProcessor processor;
    EXPECT_THAT (processor.favorites, ElementsAre ("user:Trailing"));
    EXPECT_FALSE (processor.isFavorite (128));
    EXPECT_THAT (processor.getFavoriteIndices(), IsEmpty());
}

TEST_F (Favorites, fileRemainsEmptyWhenEveryMarkIsRemoved)
{
    FmSynthAudioProcessor processor;
    processor.toggleFavorite (0);
    processor.toggleFavorite (0);

    // Removing the last mark leaves a file of zero bytes and does not delete it.
    EXPECT_TRUE (favoritesFile().existsAsFile());
    EXPECT_EQ (favoritesFile().getSize(), 0);
}
