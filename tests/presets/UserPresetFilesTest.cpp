/*
 * Drives the processor's user preset handling through real files: name cleaning, paths, parsing,
 * scanning, saving and deleting. A typical test lays out files with the fixture's helpers, creates
 * a processor, whose constructor scans the preset folder and reads the favorites, and then
 * compares the list in memory with the bytes on disk. Order matters there, since files written
 * after construction stay unseen until the processor scans again. A user preset's index is 128
 * plus its position in the sorted list, and -1 stands for no preset.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#ifndef _WIN32
 #include <csignal>
 #include <sys/resource.h>
#endif

#include "presets/DataFolder.h"
#include "support/Environment.h"
#include "tests/presets/UserDataFolderFixture.h"

namespace
{
using ::testing::ElementsAre;

// In C++20 a u8 literal has type char8_t, which does not convert to the const char* that fromUTF8
// takes, hence the cast.
juce::String utf8 (const char8_t* text) { return juce::String::fromUTF8 (reinterpret_cast<const char*> (text)); }

juce::String repeated (const juce::String& text, int times)
{
    juce::String result;
    for (int i = 0; i < times; ++i)
        result << text;
    return result;
}

// Turns the values into standard pairs, which gtest can compare and print. File order and
// duplicates are kept, so a comparison checks both.
std::vector<std::pair<juce::String, float>> pairsOf (const UserPreset& preset)
{
    std::vector<std::pair<juce::String, float>> pairs;
    for (const auto& value : preset.values)
        pairs.emplace_back (value.id, value.value);
    return pairs;
}

using UserPresetFiles = UserDataFolderTest;
} // namespace

TEST (PresetNames, sanitisingMakesEveryNameSafeAndIsIdempotent)
{
    // With " tail" appended, the cut at 64 characters falls just after the space. That space is
    // trimmed again, which leaves 63.
    const auto sixtyThree = repeated ("a", 63);
    // The limit counts characters, not bytes: 64 accented letters stay although they take 128
    // bytes in UTF-8. A device name gets its underscore before the first dot, and the result still
    // has to fit: "con." with 70 x becomes "con_." with 59 x, 64 in all. Tabs and line breaks are
    // replaced rather than trimmed, so "\t" gives "_" and not "Untitled".
    const struct { juce::String name, expected; } cases[] = {
        { "  Warm Pad  ", "Warm Pad" },
        { "a/b\\c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j" },
        { "", "Untitled" },
        { "     ", "Untitled" },
        { "\t", "_" },
        { "\r\n", "__" },
        { juce::String ("x") + juce::String::charToString (1) + "y", "x_y" },
        { repeated ("b", 70), repeated ("b", 64) },
        { sixtyThree + " tail", sixtyThree },
        { repeated (utf8 (u8"\u00e9"), 70), repeated (utf8 (u8"\u00e9"), 64) },
        { utf8 (u8"Caf\u00e9 \u03a9 \u2014 Pad"), utf8 (u8"Caf\u00e9 \u03a9 \u2014 Pad") },
        // Names Windows keeps for devices, in any case and with any extension.
        { "CON", "CON_" },
        { "nul", "nul_" },
        { "Aux.txt", "Aux_.txt" },
        { "prn .old.x", "prn_ .old.x" },
        { "com1", "com1_" },
        { "LPT9", "LPT9_" },
        { "COM0", "COM0" },
        { "LPT10", "LPT10" },
        { "CONSOLE", "CONSOLE" },
        { "My CON", "My CON" },
        { "CON_", "CON_" },
        { "con." + repeated ("x", 70), "con_." + repeated ("x", 59) },
        { "con." + repeated ("x", 58) + " y", "con_." + repeated ("x", 58) },
    };

    for (const auto& c : cases)
    {
        const auto sanitised = FmSynthAudioProcessor::sanitisePresetName (c.name);
        EXPECT_EQ (sanitised, c.expected) << c.name;
        // A second pass must change nothing, or a name read back from the list would lead to a
        // different file than the one it was saved to.
        EXPECT_EQ (FmSynthAudioProcessor::sanitisePresetName (sanitised), sanitised) << c.name;
        EXPECT_EQ (FmSynthAudioProcessor::getUserPresetFile (c.name),
                   FmSynthAudioProcessor::getUserPresetFile (sanitised)) << c.name;
    }
}

TEST_F (UserPresetFiles, dataFolderIsTheRedirectedOneAndPresetFilesLieUnderIt)
{
    const auto expectedData = home.dataFolder();
    EXPECT_EQ (FmSynthAudioProcessor::getDataDirectory(), expectedData);
    EXPECT_EQ (FmSynthAudioProcessor::getUserPresetFile (" My/Pad "),
               expectedData.getChildFile ("User Presets").getChildFile ("My_Pad.velorin"));
    EXPECT_FALSE (expectedData.exists()) << "asking for the folder creates nothing";

    // A leading "~" must not send the file to the home folder or the working folder.
    EXPECT_EQ (FmSynthAudioProcessor::getUserPresetFile ("~root").getParentDirectory(), presetFolder());
}

TEST_F (UserPresetFiles, withoutAnAbsoluteRedirectionTheDataFolderIsTheSystemsOwn)
{
#if JUCE_WINDOWS
    const auto systemFolder = juce::File (environment::get ("APPDATA"));
#else
    const auto systemFolder = home.folder().getChildFile (".config");
#endif
    // Checks the premise first: if JUCE resolved another folder here, the loop below would compare
    // against the wrong place.
    ASSERT_EQ (systemFolder, juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory));

    // Both an empty and a relative setting count as no redirection, so the result does not depend
    // on the working folder.
    for (const auto* setting : { "", "relative/folder" })
    {
        environment::set (userData::folderVariable, setting);
        EXPECT_EQ (FmSynthAudioProcessor::getDataDirectory(), systemFolder.getChildFile ("ZRK").getChildFile ("Velorin"))
            << "\"" << setting << "\"";
    }
}

TEST_F (UserPresetFiles, readerAcceptsWhatTheFormatAllowsAndRefusesTheRest)
{
    // The header must be the first line and match in letter case and version; only blanks around
    // it are forgiven. A good header followed by no usable pair is refused as well.
    const struct
    {
        const char* bytes;
        bool accepted;
        // Pairs are expected in file order, with repeats and unknown ids kept. The long case shows
        // the rules for a line: blanks around id and value go, an empty id or value drops the
        // line, "abc" and "nan" read as 0, "0.75dB" reads as 0.75, and "3=4" reads as 3 because
        // the first "=" separates. A lone CR also ends a line.
        std::vector<std::pair<juce::String, float>> pairs;
    } cases[] = {
        { " \tVelorinPreset 1 \t\r\nop1_level=0.5\r\n", true, { { "op1_level", 0.5f } } },
        { "velorinpreset 1\r\nop1_level=0.5\r\n", false, {} },
        { "VelorinPreset 2\r\nop1_level=0.5\r\n", false, {} },
        { "VelorinPreset 1.0\r\nop1_level=0.5\r\n", false, {} },
        { "\r\nVelorinPreset 1\r\nop1_level=0.5\r\n", false, {} },
        { "VelorinPreset 1\r\n", false, {} },
        { "VelorinPreset 1\n# only a comment\n\n   \n", false, {} },
        { "", false, {} },
        { "VelorinPreset 1\rop1_level=0.5\n=3\nno separator\nmaster=\n   # op2_level=1\n"
          "  dly_mix  =  0.25  \nlfo_wave=abc\nop2_level=nan\nop3_level=0.75dB\nalgorithm=3=4\n"
          "not_a_parameter=1e3\nop1_level=0.125",
          true,
          { { "op1_level", 0.5f }, { "dly_mix", 0.25f }, { "lfo_wave", 0.0f }, { "op2_level", 0.0f },
            { "op3_level", 0.75f }, { "algorithm", 3.0f }, { "not_a_parameter", 1000.0f },
            { "op1_level", 0.125f } } },
    };

    for (const auto& c : cases)
    {
        const auto file = writeRaw (presetFolder().getChildFile ("Case Name.velorin"), c.bytes);
        // Starts with recognisable contents, so the checks below can tell a record left alone from
        // one that was cleared.
        UserPreset preset { "untouched", {}, { { "kept", 1.0f } } };

        ASSERT_EQ (FmSynthAudioProcessor::parseUserPresetFile (file, preset), c.accepted) << c.bytes;

        if (c.accepted)
        {
            // The name comes from the file name without its extension, not from anything inside
            // the file.
            EXPECT_EQ (preset.name, "Case Name");
            EXPECT_EQ (preset.file, file);
            EXPECT_EQ (pairsOf (preset), c.pairs) << c.bytes;
        }
        else if (preset.name == "untouched")
        {
            // A refused header leaves the record alone; a refused body has no pairs.
            EXPECT_THAT (pairsOf (preset), ElementsAre (std::pair<juce::String, float> { "kept", 1.0f }));
        }
        else
        {
            EXPECT_TRUE (preset.values.empty()) << c.bytes;
        }
    }

    UserPreset missing { "untouched", {}, {} };
    EXPECT_FALSE (FmSynthAudioProcessor::parseUserPresetFile (presetFolder().getChildFile ("None.velorin"), missing));
    EXPECT_EQ (missing.name, "untouched");
}

TEST_F (UserPresetFiles, scanListsOnlyPresetFilesDirectlyInTheFolderSortedIgnoringCase)
{
    // Written out of order on purpose. Ignoring case here means comparing as upper case: "_" comes
    // after "A" but before "a", so PadA must precede Pad_1.
    for (const auto* name : { "Bass", "apple", "Zed", "Pad_1", "PadA", "bass two", ".hidden", "Keys", "keys" })
        writePreset (juce::String (name) + ".velorin");

    // From here on come entries the scan has to skip: no usable pair, a wrong header, another
    // extension, a file in a subfolder, and a folder that merely carries the preset extension.
    writePreset ("Broken.velorin", "nothing usable\r\n");
    writeRaw (presetFolder().getChildFile ("Broken Header.velorin"), "Velorin Preset 1\r\nop1_level=1\r\n");
    writePreset ("Notes.txt");
    writePreset ("Sub/Inside.velorin");
    presetFolder().getChildFile ("Folder.velorin").createDirectory();

    FmSynthAudioProcessor processor;
    const auto names = userPresetNames (processor);

    // Where the file system ignores letter case (Windows, macOS), "Keys" and
    // "keys" were one file, saved twice.
    const bool caseSensitive = ! presetFolder().getChildFile ("KEYS.velorin").existsAsFile();
    const auto keys = caseSensitive ? 2 : 1;

    // Seven names exist on any file system; "Keys" and "keys" add one or two. The assertion stops
    // the test here on a mismatch, because the iterator ranges below rely on this size.
    ASSERT_EQ (names.size(), 7u + (size_t) keys);
    EXPECT_THAT (std::vector<juce::String> (names.begin(), names.begin() + 4),
                 ElementsAre (".hidden", "apple", "Bass", "bass two"));
    // The two names are equal when case is ignored, so their order between themselves is left
    // open.
    if (caseSensitive)
        EXPECT_THAT (std::vector<juce::String> (names.begin() + 4, names.begin() + 6),
                     ::testing::UnorderedElementsAre ("Keys", "keys"));
    else
        EXPECT_TRUE (names[4].equalsIgnoreCase ("keys")) << names[4];
    EXPECT_THAT (std::vector<juce::String> (names.begin() + 4 + keys, names.end()), ElementsAre ("PadA", "Pad_1", "Zed"));
    EXPECT_EQ (processor.presetIndex, -1);
}

TEST_F (UserPresetFiles, scanOfAMissingFolderIsEmptyAndCreatesNothing)
{
    FmSynthAudioProcessor processor;
    EXPECT_TRUE (processor.userPresets.empty());
    EXPECT_FALSE (dataFolder().exists());
}

TEST_F (UserPresetFiles, savedFileHoldsEveryParameterInHostOrderAsNineDigitValues)
{
    FmSynthAudioProcessor processor;
    setPlain (processor, "filter_cutoff", 1234.0f);
    setPlain (processor, "algorithm", 3.0f);
    // This value has no exact float form, so it shows whether the written digits are enough to get
    // the same float back.
    setPlain (processor, "op2_fine", -33.3f);

    ASSERT_TRUE (processor.saveUserPreset ("Bytes"));

    const auto bytes = readBytes (presetFolder().getChildFile ("Bytes.velorin"));
    ASSERT_TRUE (bytes.startsWith ("VelorinPreset 1\r\n")) << "no byte-order mark, header first";
    ASSERT_TRUE (bytes.endsWith ("\r\n"));
    // With each CR LF pair removed, a CR or LF that remains must have stood alone.
    EXPECT_EQ (bytes.replace ("\r\n", "").indexOfAnyOf ("\r\n"), -1) << "every line ends in CR LF";

    // The final CR LF is dropped first, or the split would add an empty last line. Splitting at LF
    // leaves the CR on each line except the last: one header plus 60 parameters make 61.
    auto lines = juce::StringArray::fromTokens (bytes.dropLastCharacters (2), "\n", "");
    ASSERT_EQ (lines.size(), 61);
    EXPECT_EQ (lines[0], "VelorinPreset 1\r");

    const auto& parameters = processor.getParameters();
    ASSERT_EQ (parameters.size(), 60);

    for (int i = 0; i < 60; ++i)
    {
        // The processor hands out the base parameter type, which has neither the id nor the range
        // needed below.
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        const auto line = lines[i + 1].trimCharactersAtEnd ("\r");
        const auto expectedValue = ranged->convertFrom0to1 (ranged->getValue());
        char expectedText[64];
        // Nine significant digits are enough to restore any float exactly, which the strtod check
        // below relies on. The g format adds no trailing zeros, so 1234 is written as "1234".
        std::snprintf (expectedText, sizeof (expectedText), "%.9g", static_cast<double> (expectedValue));

        EXPECT_EQ (line, ranged->getParameterID() + "=" + juce::String (expectedText));
        EXPECT_EQ (static_cast<float> (std::strtod (line.fromFirstOccurrenceOf ("=", false, false).toRawUTF8(), nullptr)),
                   expectedValue) << line;
    }

    EXPECT_TRUE (lines.contains ("algorithm=3\r"));
    EXPECT_TRUE (lines.contains ("filter_cutoff=1234\r"));
}

TEST_F (UserPresetFiles, saveCreatesBothFoldersAndSelectsTheSavedPresetInSortedOrder)
{
    {
        FmSynthAudioProcessor processor;
        ASSERT_FALSE (dataFolder().exists());
        ASSERT_TRUE (processor.saveUserPreset ("  Middle/Pad "));
        EXPECT_TRUE (presetFolder().isDirectory());
        EXPECT_THAT (userPresetNames (processor), ElementsAre ("Middle_Pad"));
        // The only entry sits at position 0, hence 128.
        EXPECT_EQ (processor.presetIndex, 128);
    }

    // These two sort on either side of Middle_Pad, so the index expected after the save is neither
    // that of the first entry nor of the last.
    writePreset ("alpha.velorin");
    writePreset ("Zulu.velorin");

    FmSynthAudioProcessor processor;
    processor.loadPreset (0);
    setPlain (processor, "filter_cutoff", 900.0f);
    ASSERT_TRUE (processor.isPresetModified());

    ASSERT_TRUE (processor.saveUserPreset ("Middle/Pad"));
    EXPECT_THAT (userPresetNames (processor), ElementsAre ("alpha", "Middle_Pad", "Zulu"));
    // Middle_Pad is at position 1 of the sorted list, and 128 + 1 = 129.
    EXPECT_EQ (processor.presetIndex, 129);
    EXPECT_FALSE (processor.isPresetModified()) << "the saved sound is the new reference";
    EXPECT_EQ (processor.presetSnapshot.size(), 60u);

    ASSERT_TRUE (processor.saveUserPreset ("~home"));
    // The path is joined as text because getChildFile can take a leading "~" for an absolute path.
    EXPECT_TRUE (juce::File (presetFolder().getFullPathName() + "/~home.velorin").existsAsFile());
    // "~" sorts after the letters, so the new preset is at position 3: 128 + 3 = 131.
    EXPECT_EQ (processor.presetIndex, 131);
}

TEST_F (UserPresetFiles, saveReplacesAnExistingFileOfTheSameName)
{
    // The extra "leftover" line would survive if the save merged with or appended to the old file
    // instead of replacing it.
    writePreset ("Keep.velorin", "op1_level=0.1\r\nleftover=1\r\n");

    FmSynthAudioProcessor processor;
    setPlain (processor, "op1_level", 0.25f);
    ASSERT_TRUE (processor.saveUserPreset ("Keep"));

    const auto bytes = readBytes (presetFolder().getChildFile ("Keep.velorin"));
    EXPECT_FALSE (bytes.contains ("leftover"));
    EXPECT_TRUE (bytes.contains ("\r\nop1_level=0.25\r\n"));
    ASSERT_EQ (processor.userPresets.size(), 1u);
    EXPECT_EQ (processor.userPresets[0].values.size(), 60u);
    EXPECT_EQ (presetFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1);
}

TEST_F (UserPresetFiles, aNameWindowsKeepsForADeviceSavesAsAFileUnderTheSameNameOnEverySystem)
{
    FmSynthAudioProcessor processor;
    for (const auto* name : { "CON", "nul.txt", "Com3", "lpt1" })
    {
        ASSERT_TRUE (processor.saveUserPreset (name)) << name;
        const auto expected = FmSynthAudioProcessor::sanitisePresetName (name);
        EXPECT_TRUE (presetFolder().getChildFile (expected + ".velorin").existsAsFile()) << name;
        // Stops the test on a smaller index, since the unsigned subtraction below would otherwise
        // wrap to a huge position.
        ASSERT_GE (processor.presetIndex, 128) << name;
        EXPECT_EQ (processor.userPresets[(size_t) processor.presetIndex - 128].name, expected) << name;
    }
    // Sorted ignoring case, Com3_ comes before CON_ because M precedes N.
    EXPECT_THAT (userPresetNames (processor), ElementsAre ("Com3_", "CON_", "lpt1_", "nul_.txt"));
}

TEST_F (UserPresetFiles, saveThatCannotCreateTheFolderReturnsFalseAndChangesNothing)
{
    for (const bool blockDataFolder : { false, true })
    {
        TemporaryHome freshHome;
        // Blocks the preset folder in the first round and its parent in the second, so the
        // creation of either level is seen to fail.
        const auto blocker = blockDataFolder ? dataFolder() : presetFolder();
        // Saved and scanned before the folder is destroyed. The failed save must keep this entry
        // in the list although its file is gone, which shows that it does not scan again.
        writePreset ("Existing.velorin");
        FmSynthAudioProcessor processor;
        blocker.deleteRecursively();
        // A plain file now has the folder's name, so no folder can be created there.
        writeRaw (blocker, "a plain file");

        // Arbitrary marker values that a save would overwrite if it touched its state before the
        // write succeeded.
        processor.presetIndex = 7;
        processor.presetSnapshot = { 0.25f };

        EXPECT_FALSE (processor.saveUserPreset ("New"));
        EXPECT_EQ (processor.presetIndex, 7);
        EXPECT_EQ (processor.presetSnapshot, std::vector<float> { 0.25f });
        EXPECT_THAT (userPresetNames (processor), ElementsAre ("Existing"));
        EXPECT_EQ (readBytes (blocker), "a plain file");
    }
}

#ifndef _WIN32
namespace
{
// Caps the size of any file this process writes, so a write fails part-way
// the way it does on a full disk.
class FileSizeLimit
{
public:
    explicit FileSizeLimit (rlim_t bytes)
    {
        // By default this signal ends the process when a write passes the limit. Ignored, it lets
        // the write return an error that the code under test can handle.
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        getrlimit (RLIMIT_FSIZE, &previous);
        rlimit limited = previous;
        // Only the soft limit is lowered. The hard limit stays, so the destructor may raise the
        // soft one again without special rights.
        limited.rlim_cur = bytes;
        setrlimit (RLIMIT_FSIZE, &limited);
    }

    ~FileSizeLimit()
    {
        // The limit is lifted before the signal handler returns, so no write in between can end
        // the process.
        setrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, previousHandler);
    }

private:
    rlimit previous {};
    void (*previousHandler) (int) = nullptr;
};
} // namespace

TEST_F (UserPresetFiles, writeCutShortReturnsFalseAndLeavesTheOldFileIntact)
{
    const auto file = writePreset ("Keep.velorin", "op1_level=0.1\r\n");
    const auto before = readBytes (file);

    FmSynthAudioProcessor processor;
    processor.presetIndex = 3;

    {
        // The header takes 17 bytes and 60 parameter lines at least five each, 317 or more in all,
        // so the write must stop part-way. The limit covers the whole process, hence the narrow
        // scope.
        const FileSizeLimit limit (200);
        EXPECT_FALSE (processor.saveUserPreset ("Keep"));
    }

    EXPECT_EQ (readBytes (file), before);
    EXPECT_EQ (processor.presetIndex, 3);
    // Hidden files are counted here too, so a leftover with a leading dot would show.
    EXPECT_EQ (presetFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1)
        << "no temporary file is left behind";
}
#endif

TEST_F (UserPresetFiles, deleteAdjustsThePresetIndexAroundTheDeletedPreset)
{
    // Index 129, the middle preset, is deleted each time. An index below it stays, the deleted one
    // becomes -1, and 130 moves down to 129 because C takes the place of B. Factory index 5 and -1
    // are not affected.
    const struct { int loaded, expected; } cases[] = {
        { 128, 128 }, { 129, -1 }, { 130, 129 }, { 5, 5 }, { -1, -1 },
    };

    for (const auto& c : cases)
    {
        TemporaryHome freshHome;
        for (const auto* name : { "A", "B", "C" })
            writePreset (juce::String (name) + ".velorin");

        FmSynthAudioProcessor processor;
        processor.presetIndex = c.loaded;
        processor.presetSnapshot = { 0.5f };

        ASSERT_TRUE (processor.deleteUserPreset (129));
        EXPECT_EQ (processor.presetIndex, c.expected) << c.loaded;
        EXPECT_THAT (userPresetNames (processor), ElementsAre ("A", "C"));
        EXPECT_FALSE (presetFolder().getChildFile ("B.velorin").exists());
        EXPECT_EQ (processor.presetSnapshot, std::vector<float> { 0.5f }) << "a delete takes no snapshot";
    }
}

TEST_F (UserPresetFiles, deleteOfAFileAlreadyGoneSucceedsAndBadIndicesChangeNothing)
{
    writePreset ("A.velorin");
    writePreset ("B.velorin");

    FmSynthAudioProcessor processor;
    processor.presetIndex = 128;

    // With two presets only 128 and 129 are valid; 127 and 130 lie just outside on either side.
    for (const auto index : { -1, 0, 127, 130 })
        EXPECT_FALSE (processor.deleteUserPreset (index)) << index;

    EXPECT_THAT (userPresetNames (processor), ElementsAre ("A", "B"));
    EXPECT_EQ (processor.presetIndex, 128);

    // Removed without the processor's knowledge. Its list still holds B, so the delete has an
    // entry to drop and counts as done.
    presetFolder().getChildFile ("B.velorin").deleteFile();
    EXPECT_TRUE (processor.deleteUserPreset (129));
    EXPECT_THAT (userPresetNames (processor), ElementsAre ("A"));
    EXPECT_EQ (processor.presetIndex, 128);
}

TEST_F (UserPresetFiles, deletingAFavoriteRewritesTheFavoritesFileWithoutIt)
{
    writePreset ("A.velorin");
    writePreset ("B.velorin");
    writeFavorites ("# mine\r\nuser:B\r\nfactory:3\r\n");

    {
        FmSynthAudioProcessor processor;
        ASSERT_TRUE (processor.deleteUserPreset (128));
        EXPECT_EQ (readBytes (favoritesFile()), "# mine\r\nuser:B\r\nfactory:3\r\n")
            << "deleting a preset that is no favorite leaves the file alone";
    }

    // A new scan finds only B, which now has index 128.
    FmSynthAudioProcessor processor;
    ASSERT_TRUE (processor.deleteUserPreset (128));
    EXPECT_THAT (processor.favorites, ElementsAre ("factory:3"));
    // The file is rewritten from the list in memory, so the "# mine" comment goes along with the
    // deleted entry.
    EXPECT_EQ (readBytes (favoritesFile()), "factory:3\r\n");
}
