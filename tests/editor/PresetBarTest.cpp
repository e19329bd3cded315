/*
 * Drives the editor's preset bar on a real processor and checks the processor's index, the combo
 * box entries, the buttons and the preset files against each other. One index runs through it all:
 * 0 to 127 are factory presets, user presets follow from 128, and -1 means none loaded. The box
 * uses index + 1 as item ID, since a ComboBox keeps 0 for no selection. User presets come from
 * files, so tests that need some save them and start a second processor. The modified mark and the
 * diagram catch up in the page's timer callback, which the tests call by hand.
 */
#include <gtest/gtest.h>

#include <memory>

#include "editor/Palette.h"
#include "support/TemporaryHome.h"
#include "EditorPageTestSupport.h"

namespace
{
using editortest::click;
using editortest::pressDialogButton;
using editortest::waitForAlertWindow;

const juce::String dash = juce::String::fromUTF8 (" \xe2\x80\x94 ");

struct ListEntry
{
    bool separator;
    int id;
    juce::String text;
};

// Reads the root menu instead of the box's item count, because separators are menu items too and
// getNumItems leaves them out. The result is in display order.
std::vector<ListEntry> listEntries (juce::ComboBox& box)
{
    std::vector<ListEntry> entries;
    juce::PopupMenu::MenuItemIterator iterator (*box.getRootMenu());
    while (iterator.next())
    {
        const auto& item = iterator.getItem();
        entries.push_back ({ item.isSeparator, item.itemID, item.text });
    }
    return entries;
}

// The bank's categories in index order: Bass 10, Keys 10, Pads 10, Leads 10,
// Plucks 8, Bells 8, FX 8, twice; the bar groups both runs of a category.
std::vector<std::vector<int>> expectedGroups()
{
    // Each pair is the first index and the length of a category within one half. The lengths add
    // up to 64, the offset of the second half, so { 40, 8 } becomes 40 to 47 followed by 104 to
    // 111.
    const std::pair<int, int> runs[] { { 0, 10 }, { 10, 10 }, { 20, 10 }, { 30, 10 }, { 40, 8 }, { 48, 8 }, { 56, 8 } };
    std::vector<std::vector<int>> groups;
    for (auto [first, count] : runs)
    {
        std::vector<int> group;
        for (int half : { 0, 64 })
            for (int i = 0; i < count; ++i)
                group.push_back (half + first + i);
        groups.push_back (group);
    }
    return groups;
}

// Members are destroyed in reverse order: the page goes before the processor it was built on, and
// the processor before the temporary home. Keep the declarations in this order.
struct PresetBarTest : ::testing::Test
{
    TemporaryHome home;
    std::unique_ptr<FmSynthAudioProcessor> processor = std::make_unique<FmSynthAudioProcessor>();
    std::unique_ptr<VelorinEditorContent> page = std::make_unique<VelorinEditorContent> (*processor);

    // The destructor body runs before the members are destroyed, so open dialogs are closed while
    // the processor and any page still exist.
    ~PresetBarTest() override { editortest::dismissAllDialogs(); }

    void reopen()
    {
        page = nullptr;
        page = std::make_unique<VelorinEditorContent> (*processor);
    }

    // User presets as files on disk, found by a fresh processor's scan.
    void restartWithUserPresets (std::initializer_list<const char*> names)
    {
        page = nullptr;
        for (auto* name : names)
            ASSERT_TRUE (processor->saveUserPreset (name));
        processor = std::make_unique<FmSynthAudioProcessor>();
        page = std::make_unique<VelorinEditorContent> (*processor);
    }

    // Takes the 0 to 1 host range, not real units, and goes through the parameter instead of a
    // slider.
    void moveParameter (const char* id, float normalised)
    {
        processor->parameters.getParameter (id)->setValueNotifyingHost (normalised);
    }

    void expectStar (bool enabled, const juce::String& text, juce::Colour colour)
    {
        EXPECT_EQ (page->favoriteButton.isEnabled(), enabled);
        EXPECT_EQ (page->favoriteButton.getButtonText(), text);
        EXPECT_EQ (page->favoriteButton.findColour (juce::TextButton::textColourOffId), colour);
    }
};

// Splits the list at its separators and turns IDs back into indices, so one comparison covers
// content, order and grouping. A separator at either end, or two in a row, would leave an empty
// group and fail.
TEST_F (PresetBarTest, withoutFavoritesOrUserPresetsTheListIsTheFactoryBankInSevenGroups)
{
    const auto entries = listEntries (page->presetBox);
    std::vector<std::vector<int>> groups (1);
    for (const auto& entry : entries)
    {
        if (entry.separator)
            groups.emplace_back();
        else
            groups.back().push_back (entry.id - 1);
    }
    EXPECT_EQ (groups, expectedGroups());
    EXPECT_EQ (entries.size(), 128u + 6u);

    EXPECT_EQ (entries.front().text, "Bass" + dash + "Sub Boom");
    // Position 10 is the eleventh entry: indices 0 to 9 come first, then the Bass group continues
    // with index 64.
    EXPECT_EQ (entries[10].text, "Bass" + dash + "Warehouse Sub");
    EXPECT_EQ (entries.back().text, "FX" + dash + "Impact");
    EXPECT_EQ (page->presetBox.getSelectedId(), 0);
    EXPECT_FALSE (page->deletePresetButton.isEnabled());
    EXPECT_FALSE (page->modifiedLabel.isVisible());
    expectStar (false, starEmpty, Palette::dimText);
}

// Starring adds an entry at the top and keeps the one in the category group, both with ID 21 for
// index 20. The box looks entries up by ID and takes the first match, so it shows the starred text
// whichever was chosen.
TEST_F (PresetBarTest, aFavoriteStandsFirstAndAtItsPlaceUnderOneId)
{
    page->selectPreset (20);
    click (page->favoriteButton);

    const auto entries = listEntries (page->presetBox);
    ASSERT_GE (entries.size(), 2u);
    EXPECT_EQ (entries[0].text, starFilled + " Pads" + dash + "Warm Pad");
    EXPECT_EQ (entries[0].id, 21);
    EXPECT_TRUE (entries[1].separator);
    int sameId = 0;
    for (const auto& entry : entries)
        sameId += (! entry.separator && entry.id == 21) ? 1 : 0;
    EXPECT_EQ (sameId, 2);
    EXPECT_EQ (page->presetBox.getText(), entries[0].text);
    expectStar (true, starFilled, Palette::highlight);

    // Choosing the second entry of the same preset shows the starred text.
    page->presetBox.setSelectedId (0, juce::dontSendNotification);
    // With preset 3 loaded and the box cleared, choosing ID 21 is a real change, so index 20 has
    // to come from the change handler.
    processor->loadPreset (3);
    page->presetBox.setSelectedId (21, juce::sendNotificationSync);
    EXPECT_EQ (processor->presetIndex, 20);
    EXPECT_EQ (page->presetBox.getText(), entries[0].text);
}

TEST_F (PresetBarTest, aFavoriteUserPresetStandsFirstUnderItsUserName)
{
    restartWithUserPresets ({ "Alpha" });
    page->selectPreset (128);
    click (page->favoriteButton);
    expectStar (true, starFilled, Palette::highlight);

    const auto entries = listEntries (page->presetBox);
    // The starred entry and its separator, 128 factory presets, seven separators (six between
    // categories, one before the user group) and the user preset in its own place.
    ASSERT_EQ (entries.size(), 2u + 128u + 7u + 1u);
    EXPECT_EQ (entries[0].text, starFilled + " User" + dash + "Alpha");
    EXPECT_EQ (entries[0].id, 129);
    EXPECT_TRUE (entries[1].separator);
    EXPECT_EQ (entries[2].text, "Bass" + dash + "Sub Boom");
    EXPECT_EQ (entries.back().text, "User" + dash + "Alpha");
    EXPECT_EQ (entries.back().id, 129);
}

// A star click changes the list, but it must not load the preset again, because that would throw
// away the cutoff edit.
TEST_F (PresetBarTest, togglingTheStarKeepsTheEditedSound)
{
    page->selectPreset (5);
    moveParameter ("filter_cutoff", 0.1f);
    page->timerCallback();
    ASSERT_TRUE (page->modifiedLabel.isVisible());
    // Read back instead of assuming 0.1, so the check holds even if the parameter snaps its value.
    const auto cutoff = processor->parameters.getParameter ("filter_cutoff")->getValue();

    click (page->favoriteButton);
    EXPECT_TRUE (processor->isFavorite (5));
    EXPECT_EQ (processor->presetIndex, 5);
    EXPECT_FLOAT_EQ (processor->parameters.getParameter ("filter_cutoff")->getValue(), cutoff);
    EXPECT_TRUE (page->modifiedLabel.isVisible());
    EXPECT_EQ (page->presetBox.getSelectedId(), 6);

    click (page->favoriteButton);
    EXPECT_FALSE (processor->isFavorite (5));
    expectStar (true, starEmpty, Palette::dimText);
}

// Stepping follows the list, not the numbers: after 9, the end of the first Bass run, comes 64,
// and after 73 comes 10, the first of Keys. From -1, next goes to the first entry and previous to
// the last.
TEST_F (PresetBarTest, stepsThroughTheGroupedOrderAndWrapsAtBothEnds)
{
    struct StepCase
    {
        int from, direction, to;
    };
    const StepCase cases[] {
        { 9, 1, 64 }, { 64, -1, 9 }, { 73, 1, 10 }, { 127, 1, 0 }, { 0, -1, 127 }, { -1, -1, 127 }, { -1, 1, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.from) + " by " + juce::String (c.direction));
        // Set without telling the page, so the step has to start from the processor's index and
        // not from what the box shows.
        processor->presetIndex = c.from;
        click (c.direction > 0 ? page->nextPresetButton : page->prevPresetButton);
        EXPECT_EQ (processor->presetIndex, c.to);
        EXPECT_EQ (page->presetBox.getSelectedId(), c.to + 1);
    }
}

// The names are saved as beta then Alpha but expected as Alpha then beta, so the order of saving
// does not decide the list.
TEST_F (PresetBarTest, userPresetsFollowTheFactoryBankInTheListAndTheStepOrder)
{
    restartWithUserPresets ({ "beta", "Alpha" });

    const auto entries = listEntries (page->presetBox);
    ASSERT_EQ (entries.size(), 128u + 7u + 2u);
    EXPECT_TRUE (entries[entries.size() - 3].separator);
    EXPECT_EQ (entries[entries.size() - 2].text, "User" + dash + "Alpha");
    EXPECT_EQ (entries[entries.size() - 2].id, 129);
    EXPECT_EQ (entries.back().text, "User" + dash + "beta");
    EXPECT_EQ (entries.back().id, 130);

    // From the last factory preset the steps run through both user presets, 128 and 129, before
    // wrapping to 0.
    processor->presetIndex = 127;
    click (page->nextPresetButton);
    EXPECT_EQ (processor->presetIndex, 128);
    click (page->nextPresetButton);
    EXPECT_EQ (processor->presetIndex, 129);
    EXPECT_TRUE (page->deletePresetButton.isEnabled());
    click (page->nextPresetButton);
    EXPECT_EQ (processor->presetIndex, 0);
    EXPECT_FALSE (page->deletePresetButton.isEnabled());
    click (page->prevPresetButton);
    EXPECT_EQ (processor->presetIndex, 129);
}

// The edited rev_mix is the probe: loading preset 42 again would put the preset's own value back
// in place of 0.9.
TEST_F (PresetBarTest, choosingFromTheListLoadsButARebuildNeverDoes)
{
    page->presetBox.setSelectedId (43, juce::sendNotificationSync);
    EXPECT_EQ (processor->presetIndex, 42);
    EXPECT_EQ (page->presetBox.getText(), "Plucks" + dash + "Marimba");

    moveParameter ("rev_mix", 0.9f);
    page->refreshPresetList();
    EXPECT_FLOAT_EQ (processor->parameters.getParameter ("rev_mix")->getValue(), 0.9f);
    EXPECT_EQ (page->presetBox.getSelectedId(), 43);

    // Choosing the entry that is already selected does not reload it.
    page->presetBox.setSelectedId (43, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (processor->parameters.getParameter ("rev_mix")->getValue(), 0.9f);

    // Both are out of range, as 127 is the last index without user presets, and both calls are
    // ignored.
    page->selectPreset (-1);
    page->selectPreset (128);
    EXPECT_EQ (processor->presetIndex, 42);
}

// With no preset loaded there is nothing to differ from, so an edit shows no mark. After a load
// the mark tells whether the values differ now, not whether something was touched: putting the old
// cutoff back clears it.
TEST_F (PresetBarTest, theModifiedMarkFollowsEditsOfALoadedPresetOnly)
{
    moveParameter ("filter_cutoff", 0.2f);
    page->timerCallback();
    EXPECT_FALSE (page->modifiedLabel.isVisible());

    page->selectPreset (12);
    EXPECT_FALSE (page->modifiedLabel.isVisible());
    auto* cutoff = dynamic_cast<juce::Slider*> (page->controls[18].control.get());
    ASSERT_NE (cutoff, nullptr);
    const auto loaded = cutoff->getValue();

    cutoff->setValue (loaded * 0.5, juce::sendNotificationSync);
    page->timerCallback();
    EXPECT_TRUE (page->modifiedLabel.isVisible());

    cutoff->setValue (loaded, juce::sendNotificationSync);
    page->timerCallback();
    EXPECT_FALSE (page->modifiedLabel.isVisible());

    auto* master = dynamic_cast<juce::Slider*> (page->masterControl.control.get());
    master->setValue (0.1, juce::sendNotificationSync);
    page->timerCallback();
    EXPECT_FALSE (page->modifiedLabel.isVisible());
}

// A restored state arrives in stages. The controls follow as soon as setStateInformation returns,
// the diagram waits for the next timer callback, and the box keeps ID 41 for preset 40 although
// the processor's index is already 90.
TEST_F (PresetBarTest, aHostRestoreMovesTheControlsAtOnceAndTheIndicatorsAtTheNextTickButNotTheList)
{
    page->selectPreset (40);

    FmSynthAudioProcessor saved;
    saved.loadPreset (90);
    saved.parameters.getParameter ("filter_type")->setValueNotifyingHost (1.0f);
    juce::MemoryBlock state;
    saved.getStateInformation (state);
    const auto savedAlgorithm = (int) saved.parameters.getRawParameterValue ("algorithm")->load();
    page->timerCallback();
    // If both presets used the same algorithm, the check after the restore would pass without the
    // diagram being updated.
    ASSERT_NE (page->diagram.algorithm, savedAlgorithm);

    processor->setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (processor->presetIndex, 90);
    EXPECT_EQ (editortest::asCombo (page->controls[17])->getSelectedId(), 3); // Highpass
    EXPECT_EQ (page->presetBox.getSelectedId(), 41);

    page->timerCallback();
    EXPECT_EQ (page->diagram.algorithm, savedAlgorithm);
    EXPECT_FALSE (page->modifiedLabel.isVisible());
    EXPECT_EQ (page->presetBox.getSelectedId(), 41);
}

TEST_F (PresetBarTest, theStarAndDeleteFollowTheLoadedPresetKind)
{
    page->selectPreset (7);
    expectStar (true, starEmpty, Palette::dimText);
    EXPECT_FALSE (page->deletePresetButton.isEnabled());

    // The delete handler opens nothing for a factory preset, even when invoked directly.
    page->showDeletePresetDialog();
    // Lets pending messages run, since a dialog opened asynchronously would not be there yet and
    // the null check would prove nothing.
    editortest::pumpMessages (20);
    EXPECT_EQ (editortest::topAlertWindow(), nullptr);
}

// A factory preset's name is not offered, so the field starts empty. The typed name is trimmed,
// and the first user preset gets index 128 and ID 129.
TEST_F (PresetBarTest, saveDialogSavesUnderTheTypedNameAndSelectsIt)
{
    page->selectPreset (30);
    click (page->savePresetButton);
    auto* dialog = waitForAlertWindow();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getName(), "Save Preset");
    EXPECT_EQ (editortest::dialogMessage (*dialog), "Name your preset:");
    ASSERT_NE (dialog->getTextEditor ("name"), nullptr);
    EXPECT_EQ (dialog->getTextEditorContents ("name"), "");

    dialog->getTextEditor ("name")->setText ("  My Lead  ");
    ASSERT_TRUE (pressDialogButton (*dialog, "Save"));

    ASSERT_EQ (processor->userPresets.size(), 1u);
    EXPECT_EQ (processor->userPresets[0].name, "My Lead");
    EXPECT_EQ (processor->presetIndex, 128);
    EXPECT_EQ (page->presetBox.getSelectedId(), 129);
    EXPECT_EQ (page->presetBox.getText(), "User" + dash + "My Lead");
    EXPECT_TRUE (page->deletePresetButton.isEnabled());

    // Saving again offers the loaded user preset's name and overwrites it without asking.
    click (page->savePresetButton);
    dialog = waitForAlertWindow();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getTextEditorContents ("name"), "My Lead");
    ASSERT_TRUE (pressDialogButton (*dialog, "Save"));
    EXPECT_EQ (editortest::topAlertWindow(), nullptr);
    EXPECT_EQ (processor->userPresets.size(), 1u);
}

TEST_F (PresetBarTest, aCancelledOrBlankNameSavesNothing)
{
    // The first element spells out std::pair so the list's type can be deduced; the second takes
    // the same type. The blank name is refused even on Save, the usable one is dropped by Cancel.
    for (auto [name, button] : { std::pair { "   ", "Save" }, { "Kept Out", "Cancel" } })
    {
        SCOPED_TRACE (button);
        click (page->savePresetButton);
        auto* dialog = waitForAlertWindow();
        ASSERT_NE (dialog, nullptr);
        dialog->getTextEditor ("name")->setText (name);
        ASSERT_TRUE (pressDialogButton (*dialog, button));
        EXPECT_EQ (editortest::topAlertWindow(), nullptr);
        EXPECT_TRUE (processor->userPresets.empty());
        EXPECT_FALSE (FmSynthAudioProcessor::getUserPresetFile ("Kept Out").exists());
    }
}

// Pad/1 becomes Pad_1 on disk and so meets another preset's file. The loaded preset is factory
// preset 3, not that one, so the save has to ask first.
TEST_F (PresetBarTest, savingOverAnotherPresetsFileAsksWithTheSanitisedName)
{
    restartWithUserPresets ({ "Pad_1" });
    const auto before = FmSynthAudioProcessor::getUserPresetFile ("Pad_1").loadFileAsString();
    page->selectPreset (3);
    // Makes the sound differ from the stored one, so that an overwrite shows up in the file's
    // text.
    moveParameter ("rev_mix", 0.5f);

    // Cancel has to come first: it leaves preset 3 loaded, while Overwrite moves to index 128, and
    // a further save would then be over the loaded preset itself.
    for (auto [button, overwritten] : { std::pair { "Cancel", false }, { "Overwrite", true } })
    {
        SCOPED_TRACE (button);
        page->savePresetNamed ("Pad/1");
        auto* question = waitForAlertWindow();
        ASSERT_NE (question, nullptr);
        EXPECT_EQ (question->getName(), "Overwrite Preset?");
        EXPECT_EQ (editortest::dialogMessage (*question), "A preset called \"Pad_1\" already exists. Overwrite it?");
        ASSERT_TRUE (pressDialogButton (*question, button));

        const auto after = FmSynthAudioProcessor::getUserPresetFile ("Pad_1").loadFileAsString();
        EXPECT_EQ (after != before, overwritten);
        EXPECT_EQ (processor->presetIndex, overwritten ? 128 : 3);
    }
    EXPECT_EQ (processor->userPresets.size(), 1u);
}

TEST_F (PresetBarTest, aFailedSaveWarnsAndLeavesTheBarAsItWas)
{
    // A file where the preset folder should be makes every save fail.
    const auto folder = FmSynthAudioProcessor::getUserPresetFile ("x").getParentDirectory();
    // The parent must exist before a plain file can take the folder's place.
    ASSERT_TRUE (folder.getParentDirectory().createDirectory());
    ASSERT_TRUE (folder.replaceWithText ("not a folder"));
    page->selectPreset (2);

    page->doSavePreset ("Nowhere");
    auto* warning = waitForAlertWindow();
    ASSERT_NE (warning, nullptr);
    EXPECT_EQ (warning->getName(), "Could Not Save Preset");
    EXPECT_EQ (editortest::dialogMessage (*warning), "The preset could not be saved. Check the preset name and try again.");
    EXPECT_EQ (processor->presetIndex, 2);
    EXPECT_EQ (page->presetBox.getSelectedId(), 3);
    EXPECT_EQ (listEntries (page->presetBox).size(), 128u + 6u);
    ASSERT_TRUE (pressDialogButton (*warning, "OK"));
}

// A confirmed delete leaves no preset loaded instead of moving to a neighbour, so the star and the
// delete button are disabled again.
TEST_F (PresetBarTest, deleteAsksFirstAndClearsTheSelectionWhenConfirmed)
{
    restartWithUserPresets ({ "Doomed" });
    page->selectPreset (128);

    for (auto [button, deleted] : { std::pair { "Cancel", false }, { "Delete", true } })
    {
        SCOPED_TRACE (button);
        click (page->deletePresetButton);
        auto* question = waitForAlertWindow();
        ASSERT_NE (question, nullptr);
        EXPECT_EQ (question->getName(), "Delete Preset?");
        EXPECT_EQ (editortest::dialogMessage (*question), "Delete the user preset \"Doomed\"? This can't be undone.");
        ASSERT_TRUE (pressDialogButton (*question, button));
        EXPECT_EQ (FmSynthAudioProcessor::getUserPresetFile ("Doomed").existsAsFile(), ! deleted);
    }

    EXPECT_TRUE (processor->userPresets.empty());
    EXPECT_EQ (processor->presetIndex, -1);
    EXPECT_EQ (page->presetBox.getSelectedId(), 0);
    EXPECT_EQ (listEntries (page->presetBox).size(), 128u + 6u);
    EXPECT_FALSE (page->deletePresetButton.isEnabled());
    EXPECT_FALSE (page->modifiedLabel.isVisible());
    expectStar (false, starEmpty, Palette::dimText);
}

// The dialog can still be answered after the page is gone. The processor is alive, so a delete
// could go through; the answer must have no effect once its page is destroyed.
TEST_F (PresetBarTest, aDialogThatOutlivesThePageLeavesEverythingAlone)
{
    restartWithUserPresets ({ "Survivor" });
    page->selectPreset (128);
    click (page->deletePresetButton);
    auto* question = waitForAlertWindow();
    ASSERT_NE (question, nullptr);

    page = nullptr;
    ASSERT_TRUE (pressDialogButton (*question, "Delete"));
    EXPECT_TRUE (FmSynthAudioProcessor::getUserPresetFile ("Survivor").existsAsFile());
    EXPECT_EQ (processor->userPresets.size(), 1u);
}
} // namespace
