/*
 * Checks that the editor's window size, its page scale and the scale stored in the processor stay
 * tied together. A test opens an editor from a stored scale, then clicks a button, resizes the
 * window or its parent, or restores a state, and compares whole-pixel bounds with the scale. The
 * expected numbers follow one rule: the scale is the smaller of width / 1024 and height / 1146,
 * held between 0.6 and 1.6. A resize writes that scale back to the processor, so a stored value
 * may change as soon as an editor opens.
 */
#include <gtest/gtest.h>

#include <memory>

#include "editor/Palette.h"
#include "support/TemporaryHome.h"
#include "EditorPageTestSupport.h"

namespace
{
using editortest::click;

struct EditorWindowTest : ::testing::Test
{
    // Declared before the processor, so it is in place while the processor is constructed and
    // outlives it.
    TemporaryHome home;
    FmSynthAudioProcessor processor;

    // The scale must be stored before construction, because the new editor takes its opening size
    // from it. The caller owns the editor, which dies before the fixture's processor.
    std::unique_ptr<FmSynthAudioProcessorEditor> openEditor (float storedScale)
    {
        processor.editorScale = storedScale;
        return std::make_unique<FmSynthAudioProcessorEditor> (processor);
    }
};

// Button bounds are in editor coordinates, so they include the page's offset and are rounded to
// whole pixels.
void expectButtons (const FmSynthAudioProcessorEditor& editor, juce::Rectangle<int> smaller, juce::Rectangle<int> bigger)
{
    EXPECT_EQ (editor.smallerButton.getBounds(), smaller);
    EXPECT_EQ (editor.biggerButton.getBounds(), bigger);
}

// The page keeps its design size at every scale; only its transform scales and moves it. The
// offsets get a tolerance because they are fractions of a pixel.
void expectPagePlacement (const FmSynthAudioProcessorEditor& editor, float scale, float xOffset, float yOffset)
{
    EXPECT_EQ (editor.content.getBounds(), juce::Rectangle<int> (0, 0, 1024, 1146));
    const auto t = editor.content.getTransform();
    EXPECT_FLOAT_EQ (t.mat00, scale);
    EXPECT_FLOAT_EQ (t.mat11, scale);
    EXPECT_FLOAT_EQ (t.mat01, 0.0f);
    EXPECT_FLOAT_EQ (t.mat10, 0.0f);
    EXPECT_NEAR (t.mat02, xOffset, 1.0e-3);
    EXPECT_NEAR (t.mat12, yOffset, 1.0e-3);
}

struct StoredScaleCase
{
    float stored;
    int width, height;
    // Differs from the stored scale when rounding the size moved it: 1.6 gives 1638 x 1834, and
    // 1638 / 1024 = 1.5996094 is the smaller ratio. At 0.6, 614 / 1024 falls just below the limit
    // and is raised back to 0.6.
    float derived;
    juce::Rectangle<int> smaller, bigger;
};

TEST_F (EditorWindowTest, opensAtTheStoredScaleAndKeepsTheScaleItsSizeGives)
{
    const StoredScaleCase cases[] {
        { 1.0f, 1024, 1146, 1.0f,       { 20, 42, 46, 24 }, { 72, 42, 46, 24 } },
        { 0.6f, 614,  688,  0.6f,       { 12, 25, 28, 14 }, { 43, 25, 28, 14 } },
        { 1.6f, 1638, 1834, 1.5996094f, { 32, 68, 74, 38 }, { 115, 68, 74, 38 } },
        { 0.8f, 819,  917,  0.7998047f, { 16, 34, 37, 19 }, { 58, 34, 37, 19 } },
        // 859.5 and 34.5 are exact halves: they go to the even neighbour.
        { 0.75f, 768, 860,  0.75f,      { 15, 32, 34, 18 }, { 54, 32, 34, 18 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        auto editor = openEditor (c.stored);
        EXPECT_EQ (editor->getWidth(), c.width);
        EXPECT_EQ (editor->getHeight(), c.height);
        EXPECT_FLOAT_EQ (editor->currentScale, c.derived);
        EXPECT_FLOAT_EQ (processor.editorScale.load(), c.derived);
        expectButtons (*editor, c.smaller, c.bigger);
    }
}

TEST_F (EditorWindowTest, scaleZeroPointSixCentresThePageWithSubPixelOffsets)
{
    auto editor = openEditor (0.6f);
    // The scaled page measures 614.4 x 687.6 in a 614 x 688 window; half of each difference gives
    // -0.2 and 0.2.
    expectPagePlacement (*editor, 0.6f, -0.2f, 0.2f);
}

// Each press starts from the scale the rounded window gives, so rounding carries over. The second
// "-" press leaves 816 x 913, where 913 / 1146 is the smaller ratio; dividing it by 1.12 gives
// 728, while 816 / 1.12 would round to 729. The repeated last width shows that a press at the
// limit changes nothing.
TEST_F (EditorWindowTest, theScaleButtonsStepFromTheShownScaleAndStopAtTheLimits)
{
    struct PressCase
    {
        const char* button;
        std::array<int, 6> widths;
    };
    const PressCase cases[] {
        { "-", { 914, 816, 728, 650, 614, 614 } },
        { "+", { 1147, 1285, 1439, 1612, 1638, 1638 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.button);
        auto editor = openEditor (1.0f);
        // Wrapping the label in a juce::String compares the text; two plain char pointers would
        // compare addresses.
        auto& button = juce::String (c.button) == "-" ? editor->smallerButton : editor->biggerButton;
        for (auto expectedWidth : c.widths)
        {
            click (button);
            EXPECT_EQ (editor->getWidth(), expectedWidth);
            EXPECT_FLOAT_EQ (processor.editorScale.load(), editor->currentScale);
        }
    }
}

TEST_F (EditorWindowTest, oneStepFromScaleOneAsksForTheRoundedSizeAndKeepsItsScale)
{
    struct StepCase
    {
        bool bigger;
        int width, height;
        float scale;
    };
    for (const auto& c : { StepCase { false, 914, 1023, 0.8925781f }, StepCase { true, 1147, 1284, 1.1201172f } })
    {
        auto editor = openEditor (1.0f);
        click (c.bigger ? editor->biggerButton : editor->smallerButton);
        EXPECT_EQ (editor->getWidth(), c.width);
        EXPECT_EQ (editor->getHeight(), c.height);
        EXPECT_FLOAT_EQ (editor->currentScale, c.scale);
        EXPECT_FLOAT_EQ (processor.editorScale.load(), c.scale);
    }
}

TEST_F (EditorWindowTest, aWindowOfAnotherShapeCentresThePageAndCutsItWhenTooSmall)
{
    auto editor = openEditor (1.0f);

    editor->setSize (1200, 1146);
    EXPECT_FLOAT_EQ (editor->currentScale, 1.0f);
    // The 176 spare pixels are split evenly, so the page and both buttons move right by 88.
    expectPagePlacement (*editor, 1.0f, 88.0f, 0.0f);
    expectButtons (*editor, { 108, 42, 46, 24 }, { 160, 42, 46, 24 });

    editor->setSize (500, 500);
    EXPECT_FLOAT_EQ (editor->currentScale, 0.6f);
    EXPECT_FLOAT_EQ (processor.editorScale.load(), 0.6f);
    // The scale stops at 0.6, so the 614.4 x 687.6 page overhangs the window: (500 - 614.4) / 2 =
    // -57.2 and (500 - 687.6) / 2 = -93.8.
    expectPagePlacement (*editor, 0.6f, -57.2f, -93.8f);
    expectButtons (*editor, { -45, -69, 28, 14 }, { -14, -69, 28, 14 });
}

TEST_F (EditorWindowTest, theMarginsBesideThePageShowTheBackgroundColour)
{
    auto editor = openEditor (1.0f);
    editor->setSize (1200, 1146);
    const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), false, 1.0f);
    // The page covers x from 88 to 1112, so 40 and 1160 lie in the margins and 600 lies on the
    // page.
    EXPECT_EQ (image.getPixelAt (40, 600), Palette::background);
    EXPECT_EQ (image.getPixelAt (1160, 600), Palette::background);
    EXPECT_NE (image.getPixelAt (600, 600), Palette::background);
}

TEST_F (EditorWindowTest, followsAPlainParentButNotWhenItHasNoArea)
{
    juce::Component parent;
    parent.setSize (1024, 1146);
    auto editor = openEditor (1.0f);
    parent.addAndMakeVisible (*editor);

    parent.setSize (800, 1000);
    EXPECT_EQ (editor->getWidth(), 800);
    // Width is the tighter fit: 800 / 1024 x 1146 = 895.3, rounded to 895.
    EXPECT_EQ (editor->getHeight(), 895);
    EXPECT_FLOAT_EQ (editor->currentScale, 895.0f / 1146.0f); // the scale the fitted size gives

    parent.setSize (0, 0);
    EXPECT_EQ (editor->getWidth(), 800);
    EXPECT_EQ (editor->getHeight(), 895);

    parent.removeChildComponent (editor.get());
}

TEST_F (EditorWindowTest, aRestoredScaleResizesTheWindowAtTheNextTick)
{
    auto editor = openEditor (1.0f);

    // The host restores a state saved while the editor stood at 1.2.
    FmSynthAudioProcessor saved;
    saved.editorScale = 1.2f;
    juce::MemoryBlock state;
    saved.getStateInformation (state);
    processor.setStateInformation (state.getData(), (int) state.getSize());
    // Restoring only stores the scale; the size must not change until the timer runs.
    EXPECT_EQ (editor->getWidth(), 1024);

    // The window's own 100 ms timer, running on the message loop.
    EXPECT_TRUE (editortest::pumpUntil ([&] { return editor->getWidth() != 1024; }));
    EXPECT_EQ (editor->getWidth(), 1229);
    EXPECT_EQ (editor->getHeight(), 1375);
}

TEST_F (EditorWindowTest, aStoredScaleWaitsWhileTheParentDisagreesWithTheWindowSize)
{
    juce::Component parent;
    parent.setSize (1024, 1146);
    auto editor = openEditor (1.0f);
    parent.addAndMakeVisible (*editor);
    parent.setBounds (0, 0, 1029, 1146); // follows to the same size: 5 pixels wider than the window
    ASSERT_EQ (editor->getWidth(), 1024);

    processor.editorScale = 1.2f;
    editor->timerCallback();
    EXPECT_EQ (editor->getWidth(), 1024);

    editor->setSize (1027, 1146); // within 2 pixels of the parent
    // Set again because the resize above has just stored its own scale, 1.0, over the waiting 1.2.
    processor.editorScale = 1.2f;
    editor->timerCallback();
    EXPECT_EQ (editor->getWidth(), 1229);

    parent.removeChildComponent (editor.get());
}

TEST_F (EditorWindowTest, theHostMayResizeWithinTheLimitsAtTheDesignAspectRatio)
{
    auto editor = openEditor (1.0f);
    EXPECT_TRUE (editor->isResizable());
    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_EQ (constrainer->getMinimumWidth(), 614);
    EXPECT_EQ (constrainer->getMinimumHeight(), 688);
    EXPECT_EQ (constrainer->getMaximumWidth(), 1638);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1834);
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 1024.0 / 1146.0);

    editor->setBoundsConstrained ({ 0, 0, 3000, 3000 });
    // Only upper bounds are checked, since keeping the aspect ratio can leave a side short of its
    // maximum.
    EXPECT_LE (editor->getWidth(), 1638);
    EXPECT_LE (editor->getHeight(), 1834);
}

TEST_F (EditorWindowTest, theProcessorCreatesThisEditorAndTheScaleButtonsExplainThemselves)
{
    // createEditor hands over ownership, so the smart pointer deletes the editor before the
    // processor goes.
    std::unique_ptr<juce::AudioProcessorEditor> created (processor.createEditor());
    auto* editor = dynamic_cast<FmSynthAudioProcessorEditor*> (created.get());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->smallerButton.getButtonText(), "-");
    EXPECT_EQ (editor->biggerButton.getButtonText(), "+");
    EXPECT_EQ (editor->smallerButton.getTooltip(), "Smaller window");
    EXPECT_EQ (editor->biggerButton.getTooltip(), "Bigger window");
    EXPECT_TRUE (editor->smallerButton.isAlwaysOnTop());
    EXPECT_TRUE (editor->biggerButton.isAlwaysOnTop());
    EXPECT_EQ (editor->getTimerInterval(), 100);
}
} // namespace
