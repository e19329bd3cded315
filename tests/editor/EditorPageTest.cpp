/*
 * Builds the complete editor page on a real processor and checks its layout, styles, parameter
 * bindings and painting. To find a binding, the fixture moves a control and compares the parameter
 * values before and after, so the tests do not rely on the page's own account of it. The placement
 * tables list the controls in the order of the page's array and drive both the layout and the
 * binding checks. Tests call timerCallback themselves instead of waiting for the timer, and build
 * a new page when it has to open on changed processor values.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>

#include "BinaryData.h"
#include "editor/Palette.h"
#include "support/TemporaryHome.h"
#include "EditorPageTestSupport.h"
#include "EditorTestSupport.h"

namespace
{
using editortest::asCombo;
using editortest::asSlider;
using editortest::click;

struct EditorPageTest : ::testing::Test
{
    // The order of these members matters: the page refers to the processor and is destroyed before
    // it, and the temporary home outlives both.
    TemporaryHome home;
    FmSynthAudioProcessor processor;
    std::unique_ptr<VelorinEditorContent> page = std::make_unique<VelorinEditorContent> (processor);

    // Takes a snapshot of the normalised values, 0 to 1, by parameter id. Parameters that are not
    // ranged are left out.
    std::map<juce::String, float> parameterValues() const
    {
        std::map<juce::String, float> values;
        for (auto* parameter : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                values[ranged->getParameterID()] = ranged->getValue();
        return values;
    }

    // Moves the control once and reports the ids of the parameters that moved.
    std::vector<juce::String> parametersMovedBy (ParameterControl& record)
    {
        const auto before = parameterValues();
        if (auto* slider = asSlider (record))
        {
            // Goes to the far end of the range, or to the near end when already there, so the
            // value really changes. Setting the value it already has would move nothing and look
            // like a missing binding.
            const auto target = slider->getValue() == slider->getMaximum() ? slider->getMinimum() : slider->getMaximum();
            // The synchronous notification updates the parameter before the second snapshot is
            // taken.
            slider->setValue (target, juce::sendNotificationSync);
        }
        else if (auto* box = asCombo (record))
        {
            // Switches between the first two items, so a list needs at least two of them for this
            // to work.
            box->setSelectedItemIndex (box->getSelectedItemIndex() == 0 ? 1 : 0, juce::sendNotificationSync);
        }
        std::vector<juce::String> moved;
        for (const auto& [id, value] : parameterValues())
            if (value != before.at (id))
                moved.push_back (id);
        return moved;
    }

    // Returns the id when exactly one parameter moved, otherwise a text such as "<2 moved>", which
    // matches no id and shows the count in the failure message. The control stays where it was
    // moved, so tests that need the original value must read it first.
    juce::String boundParameter (ParameterControl& record)
    {
        const auto moved = parametersMovedBy (record);
        return moved.size() == 1 ? moved.front() : juce::String ("<" + juce::String ((int) moved.size()) + " moved>");
    }
};

// The position is the caption's top left corner, and the control stands directly below the
// caption. The width counts for lists alone; knobs have fixed widths, so their entries hold 0.
struct ControlPlacement
{
    const char* id;
    const char* caption;
    char kind; // 'K' knob, 'M' macro knob, 'L' list
    int x, y, width;
};

// The order must match the page's controls that follow the operator controls, because the tests
// pair them by index. With 8 operator controls in front, "lfo_wave" at index 5 is control 13 and
// "macro_brightness" at index 21 is control 29.
constexpr ControlPlacement globalPlacements[] {
    { "pitch_attack", "Attack", 'K', 20, 460, 0 },       { "pitch_decay", "Decay", 'K', 124, 460, 0 },
    { "pitch_sustain", "Sustain", 'K', 228, 460, 0 },    { "pitch_release", "Release", 'K', 332, 460, 0 },
    { "pitch_depth", "Depth (st)", 'K', 436, 460, 0 },   { "lfo_wave", "LFO Wave", 'L', 20, 600, 132 },
    { "lfo_rate", "Rate (Hz)", 'K', 170, 600, 0 },       { "lfo_pitch", "Pitch (st)", 'K', 274, 600, 0 },
    { "lfo_level", "Level", 'K', 378, 600, 0 },          { "filter_type", "Filter", 'L', 560, 460, 132 },
    { "filter_cutoff", "Cutoff (Hz)", 'K', 700, 460, 0 }, { "filter_reso", "Resonance", 'K', 804, 460, 0 },
    { "rev_mix", "Rev Mix", 'K', 20, 760, 0 },           { "rev_size", "Rev Size", 'K', 124, 760, 0 },
    { "rev_damp", "Rev Damp", 'K', 228, 760, 0 },        { "dly_time", "Dly Time (ms)", 'K', 340, 760, 0 },
    { "dly_fdbk", "Dly Fdbk", 'K', 444, 760, 0 },        { "dly_mix", "Dly Mix", 'K', 548, 760, 0 },
    { "cho_rate", "Cho Rate (Hz)", 'K', 660, 760, 0 },   { "cho_depth", "Cho Depth", 'K', 764, 760, 0 },
    { "cho_mix", "Cho Mix", 'K', 868, 760, 0 },          { "macro_brightness", "Brightness", 'M', 40, 894, 0 },
    { "macro_movement", "Movement", 'M', 250, 894, 0 },  { "macro_body", "Body", 'M', 460, 894, 0 },
    { "macro_space", "Space", 'M', 670, 894, 0 },
};

// These ids lack the operator's prefix; the tests put "op1_" or "op3_" in front, so one table
// serves both operators.
constexpr ControlPlacement operatorPlacements[] {
    { "wave", "Waveform", 'L', 20, 322, 132 },   { "coarse", "Ratio Coarse", 'K', 174, 322, 0 },
    { "fine", "Fine (cents)", 'K', 292, 322, 0 }, { "level", "Level", 'K', 410, 322, 0 },
    { "attack", "Attack", 'K', 528, 322, 0 },    { "decay", "Decay", 'K', 646, 322, 0 },
    { "sustain", "Sustain", 'K', 764, 322, 0 },  { "release", "Release", 'K', 882, 322, 0 },
};

// The assertions on null end this function but not the calling test, which goes on with its next
// control. The trace adds the parameter's id to the messages.
void expectPlacement (ParameterControl& record, const ControlPlacement& p)
{
    SCOPED_TRACE (p.id);
    ASSERT_NE (record.label, nullptr);
    ASSERT_NE (record.control, nullptr);
    EXPECT_EQ (record.label->getText(), p.caption);
    switch (p.kind)
    {
        case 'K':
            // A knob's caption takes 18 units and the knob 68. For "pitch_attack" at y 460 the
            // caption ends at 478, where the knob begins, and the knob ends at 546.
            EXPECT_EQ (record.label->getBounds(), juce::Rectangle<int> (p.x, p.y, 96, 18));
            EXPECT_EQ (record.control->getBounds(), juce::Rectangle<int> (p.x, p.y + 18, 96, 68));
            EXPECT_NE (asSlider (record), nullptr);
            break;
        case 'M':
            // Macro knobs are larger, with a caption of 22 and a knob of 78 units.
            EXPECT_EQ (record.label->getBounds(), juce::Rectangle<int> (p.x, p.y, 140, 22));
            EXPECT_EQ (record.control->getBounds(), juce::Rectangle<int> (p.x, p.y + 22, 140, 78));
            EXPECT_NE (asSlider (record), nullptr);
            break;
        default:
            // Only lists take their width from the table, since the algorithm list is 260 wide and
            // the others are 132.
            EXPECT_EQ (record.label->getBounds(), juce::Rectangle<int> (p.x, p.y, p.width, 18));
            EXPECT_EQ (record.control->getBounds(), juce::Rectangle<int> (p.x, p.y + 18, p.width, 26));
            EXPECT_NE (asCombo (record), nullptr);
            break;
    }
}

TEST_F (EditorPageTest, everyPlacedComponentStandsAtItsDesignBounds)
{
    auto& p = *page;
    EXPECT_EQ (p.getBounds(), juce::Rectangle<int> (0, 0, 1024, 1146));

    const std::pair<juce::Component*, juce::Rectangle<int>> placed[] {
        { &p.titleLabel, { 520, 596, 464, 72 } },        { &p.presetLabel, { 330, 14, 70, 18 } },
        { &p.prevPresetButton, { 330, 34, 32, 26 } },    { &p.presetBox, { 368, 34, 330, 26 } },
        { &p.nextPresetButton, { 704, 34, 32, 26 } },    { &p.favoriteButton, { 742, 34, 30, 26 } },
        { &p.savePresetButton, { 778, 34, 40, 26 } },    { &p.deletePresetButton, { 824, 34, 44, 26 } },
        { &p.modifiedLabel, { 872, 34, 20, 26 } },       { &p.diagram, { 320, 60, 684, 216 } },
        { &p.operatorTabs[0], { 20, 150, 64, 30 } },     { &p.operatorTabs[1], { 92, 150, 64, 30 } },
        { &p.operatorTabs[2], { 164, 150, 64, 30 } },    { &p.operatorTabs[3], { 236, 150, 64, 30 } },
        { &p.operatorLabel, { 20, 294, 300, 20 } },      { &p.bendWheel, { 18, 1010, 36, 120 } },
        { &p.modWheel, { 58, 1010, 36, 120 } },          { p.keyboard.get(), { 100, 1010, 906, 120 } },
    };
    for (const auto& [component, bounds] : placed)
    {
        // The check comes before the trace, which already calls the component's getName.
        ASSERT_NE (component, nullptr);
        SCOPED_TRACE (component->getName() + " " + bounds.toString());
        EXPECT_EQ (component->getBounds(), bounds);
        // Bounds are relative to the parent, so they mean page coordinates only if the component
        // sits directly on the page.
        EXPECT_EQ (component->getParentComponent(), page.get());
    }

    // The order follows the page's title array, with the three small effect titles last.
    const std::pair<const char*, juce::Rectangle<int>> titles[] {
        { "ALGORITHM", { 20, 66, 200, 20 } },        { "PITCH ENVELOPE", { 20, 434, 300, 20 } },
        { "FILTER", { 560, 434, 200, 20 } },         { "LFO  (depth scaled by mod wheel)", { 20, 574, 400, 20 } },
        { "EFFECTS", { 20, 714, 300, 20 } },
        { "MACROS  (0.5 = neutral \xe2\x80\x94 turn up or down to shape the sound)", { 20, 870, 600, 20 } },
        { "REVERB", { 20, 740, 100, 16 } },          { "DELAY", { 340, 740, 100, 16 } },
        { "CHORUS", { 660, 740, 100, 16 } },
    };
    for (size_t i = 0; i < std::size (titles); ++i)
    {
        const auto& label = p.sectionTitles[i];
        // The macro title contains a dash outside ASCII, so the text has to be decoded as UTF-8
        // before it is compared.
        EXPECT_EQ (label.getText(), juce::String::fromUTF8 (titles[i].first));
        EXPECT_EQ (label.getBounds(), titles[i].second) << titles[i].first;
        EXPECT_TRUE (label.isVisible());
    }

    EXPECT_EQ (p.titleLabel.getText(), "VELORIN SYNTH");
    EXPECT_EQ (p.operatorLabel.getText(), "Operator 1");
    EXPECT_EQ (p.presetLabel.getText(), "Preset");
    EXPECT_EQ (p.modifiedLabel.getName(), "modifiedIndicator");
    EXPECT_EQ (p.favoriteButton.getName(), "favoriteButton");
    for (auto [button, text] : { std::pair { &p.prevPresetButton, "<" }, { &p.nextPresetButton, ">" },
                                 { &p.savePresetButton, "Save" }, { &p.deletePresetButton, "Delete" } })
        EXPECT_EQ (button->getButtonText(), text);
}

TEST_F (EditorPageTest, theThirtyFiveControlsStandAtTheirPlacesBoundToTheirParameters)
{
    expectPlacement (page->masterControl, { "master", "Master", 'K', 904, 6, 0 });
    expectPlacement (page->algorithmControl, { "algorithm", "Algorithm", 'L', 20, 92, 260 });
    EXPECT_EQ (boundParameter (page->masterControl), "master");
    EXPECT_EQ (boundParameter (page->algorithmControl), "algorithm");

    // The diagram, added later, lies over the master knob's value box and takes
    // the mouse there; above the diagram the knob takes it.
    page->setVisible (true);
    // The knob covers y 24 to 92 and the diagram starts at 60, so they overlap at y 80 but not at
    // 40. The page was made visible first because getComponentAt finds nothing in an invisible
    // component.
    EXPECT_EQ (page->getComponentAt (950, 80), &page->diagram);
    EXPECT_EQ (page->getComponentAt (950, 40), page->masterControl.control.get());

    for (size_t k = 0; k < std::size (operatorPlacements); ++k)
    {
        // A new page opens on operator 1, hence the prefix "op1_" below. The placement is checked
        // before boundParameter moves the control.
        expectPlacement (page->controls[k], operatorPlacements[k]);
        EXPECT_EQ (boundParameter (page->controls[k]), "op1_" + juce::String (operatorPlacements[k].id));
    }
    for (size_t k = 0; k < std::size (globalPlacements); ++k)
    {
        auto& record = page->controls[VelorinEditorContent::numOperatorControls + k];
        expectPlacement (record, globalPlacements[k]);
        EXPECT_EQ (boundParameter (record), globalPlacements[k].id);
    }
}

// The expected look of one label. The label is not owned and must still exist when expectStyle
// reads it.
struct LabelStyle
{
    const juce::Label* label;
    float fontHeight;
    bool bold;
    juce::Colour colour;
    juce::Justification justification;
};

void expectStyle (const LabelStyle& style)
{
    SCOPED_TRACE (style.label->getText());
    EXPECT_FLOAT_EQ (style.label->getFont().getHeight(), style.fontHeight);
    EXPECT_EQ (style.label->getFont().isBold(), style.bold);
    EXPECT_EQ (style.label->findColour (juce::Label::textColourId), style.colour);
    EXPECT_EQ (style.label->getJustificationType(), style.justification);
}

TEST_F (EditorPageTest, labelsAndCaptionsCarryTheirFontsColoursAndJustification)
{
    auto& p = *page;
    const auto left = juce::Justification (juce::Justification::centredLeft);
    const auto centred = juce::Justification (juce::Justification::centred);

    // The numbered controls stand for their kinds: 0 is the waveform list, 1 an ordinary knob and
    // 29 the first macro knob. List captions are left aligned and knob captions centred.
    std::vector<LabelStyle> styles {
        { &p.titleLabel, 44.0f, true, Palette::accent, centred },
        { &p.presetLabel, 11.0f, true, Palette::dimText, left },
        { &p.modifiedLabel, 18.0f, true, Palette::highlight, centred },
        { &p.operatorLabel, 15.0f, true, Palette::brightText, left },
        { p.masterControl.label.get(), 12.0f, false, Palette::text, centred },
        { p.algorithmControl.label.get(), 12.0f, false, Palette::text, left },
        { p.controls[0].label.get(), 12.0f, false, Palette::text, left },
        { p.controls[1].label.get(), 12.0f, false, Palette::text, centred },
        { p.controls[29].label.get(), 15.0f, true, Palette::brightText, centred },
    };
    for (int i = 0; i < VelorinEditorContent::numSectionTitles; ++i)
    {
        // Titles from reverbTitle on head the groups inside the effects section and are one unit
        // smaller.
        const auto small = i >= VelorinEditorContent::reverbTitle;
        styles.push_back ({ &p.sectionTitles[(size_t) i], small ? 10.0f : 11.0f, true, Palette::dimText, left });
    }
    for (const auto& style : styles)
        expectStyle (style);

    // Knobs: rotary, with an editable value box under them.
    struct KnobStyle
    {
        ParameterControl* record;
        int textBoxWidth, textBoxHeight;
    };
    // Two ordinary knobs and the last macro knob; the value box is as wide as its knob, and a
    // macro's is 2 units taller.
    for (const auto& knob : { KnobStyle { &p.masterControl, 96, 18 }, KnobStyle { &p.controls[1], 96, 18 },
                              KnobStyle { &p.controls[32], 140, 20 } })
    {
        auto* slider = asSlider (*knob.record);
        ASSERT_NE (slider, nullptr);
        EXPECT_EQ (slider->getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
        EXPECT_EQ (slider->getTextBoxPosition(), juce::Slider::TextBoxBelow);
        EXPECT_TRUE (slider->isTextBoxEditable());
        EXPECT_EQ (slider->getTextBoxWidth(), knob.textBoxWidth);
        EXPECT_EQ (slider->getTextBoxHeight(), knob.textBoxHeight);
    }

    // The timer must already run on a page that has just been built, ten times a second.
    EXPECT_TRUE (p.isTimerRunning());
    EXPECT_EQ (p.getTimerInterval(), 100);
}

TEST_F (EditorPageTest, thePitchBendRangeHasNoControlAndEveryOtherParameterHasExactlyOne)
{
    // Counts the controls by the parameter they moved. A control that moves none or several ends
    // up under a "<n moved>" key instead of an id.
    std::map<juce::String, int> controlsPerParameter;
    for (auto* record : { &page->masterControl, &page->algorithmControl })
        ++controlsPerParameter[boundParameter (*record)];
    for (auto& record : page->controls)
        ++controlsPerParameter[boundParameter (record)];

    EXPECT_EQ (controlsPerParameter.count ("bend_range"), 0u);
    // Master and algorithm, 8 controls of the operator shown and 25 shared ones make 35. The other
    // three operators' parameters are not among them, because their controls exist only while
    // their operator is selected.
    EXPECT_EQ (controlsPerParameter.size(), 35u);
    for (const auto& [id, count] : controlsPerParameter)
        EXPECT_EQ (count, 1) << id;
}

// Clicks a diagram node as the mouse would, once the diagram has laid it out.
void clickDiagramNode (AlgorithmDiagram& diagram, int operatorIndex)
{
    // The snapshot paints the diagram, and painting sets the node centres. Without it the nodes
    // would still be at the origin and the click would go astray.
    diagram.createComponentSnapshot (diagram.getLocalBounds());
    diagram.mouseDown (editortest::mouseAt (diagram, diagram.nodes[(size_t) operatorIndex]));
}

TEST_F (EditorPageTest, choosingOperatorThreeRebindsTheOperatorPageToItsParametersOnly)
{
    // Both ways must lead to the same state. The functions look up the page when they are called,
    // so they act on the one built inside the loop.
    const std::function<void()> choosers[] {
        [this] { clickDiagramNode (page->diagram, 2); },
        [this] { click (page->operatorTabs[2]); },
    };
    for (size_t way = 0; way < std::size (choosers); ++way)
    {
        SCOPED_TRACE (way == 0 ? "node" : "tab");
        // Deletes the old page first; the assignment alone would build the new one while the old
        // one still used the processor. The new page starts at operator 1, so each way has a real
        // change to make.
        page = nullptr;
        page = std::make_unique<VelorinEditorContent> (processor);
        choosers[way]();

        EXPECT_EQ (page->currentOperator, 2);
        EXPECT_EQ (page->operatorLabel.getText(), "Operator 3");
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (page->operatorTabs[(size_t) i].getToggleState(), i == 2) << i;
        EXPECT_EQ (page->diagram.selectedOperator, 2);

        for (size_t k = 0; k < std::size (operatorPlacements); ++k)
        {
            expectPlacement (page->controls[k], operatorPlacements[k]);
            const auto moved = parametersMovedBy (page->controls[k]);
            // A control still tied to operator 1 would move a second parameter and fail here, and
            // the check also makes front valid.
            ASSERT_EQ (moved.size(), 1u);
            EXPECT_EQ (moved.front(), "op3_" + juce::String (operatorPlacements[k].id));
        }
    }
}

TEST_F (EditorPageTest, clickingTheActiveTabRebuildsTheSameControlsWithTheSameValues)
{
    // The values are normalised: 1 picks the last waveform and 0.4 a point within the ratio's
    // range. They are set so that controls reset to defaults would be noticed.
    processor.parameters.getParameter ("op1_coarse")->setValueNotifyingHost (0.4f);
    processor.parameters.getParameter ("op1_wave")->setValueNotifyingHost (1.0f);
    page = std::make_unique<VelorinEditorContent> (processor);

    std::vector<const juce::Component*> oldControls;
    std::vector<juce::String> oldTexts;
    for (size_t k = 0; k < VelorinEditorContent::numOperatorControls; ++k)
    {
        // These addresses serve for comparison only. The controls behind them may be gone after
        // the click, so they must not be dereferenced.
        oldControls.push_back (page->controls[k].control.get());
        auto* slider = asSlider (page->controls[k]);
        // Stores the text as the user sees it, which can be compared for knobs and lists alike.
        oldTexts.push_back (slider != nullptr ? slider->getTextFromValue (slider->getValue()) : asCombo (page->controls[k])->getText());
    }

    // Operator 1 is already active, so the click has nothing to switch and still has to replace
    // the controls.
    click (page->operatorTabs[0]);

    EXPECT_TRUE (page->operatorTabs[0].getToggleState());
    for (size_t k = 0; k < VelorinEditorContent::numOperatorControls; ++k)
    {
        auto& record = page->controls[k];
        // A different address proves that the control was built anew and not kept.
        EXPECT_NE (record.control.get(), oldControls[k]) << k;
        EXPECT_EQ (record.control->getParentComponent(), page.get());
        auto* slider = asSlider (record);
        EXPECT_EQ (slider != nullptr ? slider->getTextFromValue (slider->getValue()) : asCombo (record)->getText(), oldTexts[k]);
    }
    EXPECT_EQ (asCombo (page->controls[0])->getSelectedId(), 4); // Saw, the last waveform
    EXPECT_EQ (boundParameter (page->controls[1]), "op1_coarse");

    // The replaced captions and controls are gone from the page.
    int sliders = 0;
    for (auto* child : page->getChildren())
        sliders += dynamic_cast<juce::Slider*> (child) != nullptr ? 1 : 0;
    // The master knob, 7 operator knobs beside the waveform list, and 23 of the 25 shared
    // controls, of which two are lists. A knob left over from before the click would raise the
    // sum.
    EXPECT_EQ (sliders, 1 + 7 + 23);
}

TEST_F (EditorPageTest, theDiagramFollowsTheAlgorithmAtTheNextTick)
{
    // setValueNotifyingHost expects 0 to 1, so the algorithm's index 4 is converted through the
    // parameter's range first.
    processor.parameters.getParameter ("algorithm")->setValueNotifyingHost (
        processor.parameters.getParameterRange ("algorithm").convertTo0to1 (4.0f));
    page = std::make_unique<VelorinEditorContent> (processor);
    // The new page does not read the algorithm for the diagram at once; it shows 0 until the first
    // tick.
    EXPECT_EQ (page->diagram.algorithm, 0);
    EXPECT_EQ (page->diagram.selectedOperator, 0);

    page->timerCallback();
    EXPECT_EQ (page->diagram.algorithm, 4);

    asCombo (page->algorithmControl)->setSelectedItemIndex (3, juce::sendNotificationSync);
    // The list changes the parameter immediately, while the diagram follows at the tick below.
    EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue ("algorithm")->load(), 3.0f);
    page->timerCallback();
    EXPECT_EQ (page->diagram.algorithm, 3);
}

TEST_F (EditorPageTest, wheelsFollowTheProcessorUnlessDraggedOrWithinTolerance)
{
    struct WheelCase
    {
        VelorinWheel* wheel;
        std::atomic<float>* value;
        float far, clamped;
    };
    // The last value is what -3 becomes in each wheel's range: -1 for the bend wheel, 0 for the
    // modulation wheel.
    const WheelCase cases[] {
        { &page->bendWheel, &processor.pitchBendValue, 0.5f, -1.0f },
        { &page->modWheel, &processor.modWheelValue, 0.5f, 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.wheel->getName());
        c.value->store (c.far);
        page->timerCallback();
        EXPECT_FLOAT_EQ (c.wheel->value, c.far);

        // A difference of 0.001 is too small to move the wheel, so it keeps its old value; 0.0015
        // in the next step is enough.
        c.value->store (c.far + 0.001f);
        page->timerCallback();
        EXPECT_FLOAT_EQ (c.wheel->value, c.far);

        c.value->store (c.far + 0.0015f);
        page->timerCallback();
        EXPECT_FLOAT_EQ (c.wheel->value, c.far + 0.0015f);

        // While the user drags, the processor's value must not pull the wheel away. The flag is
        // cleared afterwards, or the last step could not move the wheel either.
        c.wheel->dragging = true;
        c.value->store (0.2f);
        page->timerCallback();
        EXPECT_FLOAT_EQ (c.wheel->value, c.far + 0.0015f);
        c.wheel->dragging = false;

        // A value outside the range reaches the wheel limited to it.
        c.value->store (-3.0f);
        page->timerCallback();
        EXPECT_FLOAT_EQ (c.wheel->value, c.clamped);
    }
}

TEST_F (EditorPageTest, theWheelsOpenAtTheProcessorsValuesAndWriteThemBack)
{
    // Set before the page is built, since the wheels take their starting values during
    // construction.
    processor.pitchBendValue = -0.25f;
    processor.modWheelValue = 0.75f;
    page = std::make_unique<VelorinEditorContent> (processor);
    EXPECT_FLOAT_EQ (page->bendWheel.value, -0.25f);
    EXPECT_FLOAT_EQ (page->modWheel.value, 0.75f);
    EXPECT_TRUE (page->bendWheel.isBend);
    EXPECT_FALSE (page->modWheel.isBend);

    // Calls the handlers as a moved wheel would, so the path from the page to the processor is
    // tested without mouse events.
    page->bendWheel.onChange (0.6f);
    page->modWheel.onChange (0.3f);
    EXPECT_FLOAT_EQ (processor.pitchBendValue.load(), 0.6f);
    EXPECT_FLOAT_EQ (processor.modWheelValue.load(), 0.3f);

    // The handlers keep the processor's values within each wheel's range.
    struct Case
    {
        VelorinWheel* wheel;
        std::atomic<float>* value;
        float reported, stored;
    };
    const Case cases[] {
        { &page->bendWheel, &processor.pitchBendValue, 1.5f, 1.0f },
        { &page->bendWheel, &processor.pitchBendValue, -2.0f, -1.0f },
        { &page->modWheel, &processor.modWheelValue, -0.5f, 0.0f },
        { &page->modWheel, &processor.modWheelValue, 3.0f, 1.0f },
    };
    // The limit is applied on the way to the processor, so 1.5 from the bend wheel is stored as 1.
    for (const auto& c : cases)
    {
        c.wheel->onChange (c.reported);
        EXPECT_EQ (c.value->load(), c.stored) << c.wheel->getName() << " " << c.reported;
    }
}

TEST_F (EditorPageTest, everyListNumbersItsItemsFromOne)
{
    struct ListCase
    {
        ParameterControl* record;
        const char* id;
    };
    // Controls 13 and 17 are the sixth and tenth shared controls, after the 8 operator controls.
    const ListCase cases[] {
        { &page->algorithmControl, "algorithm" },
        { &page->controls[0], "op1_wave" },
        { &page->controls[13], "lfo_wave" },
        { &page->controls[17], "filter_type" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto* box = asCombo (*c.record);
        auto* choice = dynamic_cast<juce::AudioParameterChoice*> (processor.parameters.getParameter (c.id));
        ASSERT_NE (box, nullptr);
        ASSERT_NE (choice, nullptr);
        // Stops the test on different lengths, since the loop uses one index for both lists.
        ASSERT_EQ (box->getNumItems(), choice->choices.size());
        for (int i = 0; i < box->getNumItems(); ++i)
        {
            // A JUCE combo box uses id 0 for no selection, so ids start at 1 and a choice's index
            // is its id minus 1.
            EXPECT_EQ (box->getItemId (i), i + 1);
            EXPECT_EQ (box->getItemText (i), choice->choices[i]);
        }
        EXPECT_EQ (box->getSelectedId(), choice->getIndex() + 1);
    }

    auto* filter = asCombo (page->controls[17]);
    EXPECT_EQ (filter->getItemText (0), "Off");
    EXPECT_EQ (filter->getItemText (1), "Lowpass");
    EXPECT_EQ (filter->getItemText (2), "Highpass");

    EXPECT_EQ (page->presetBox.getItemId (0), 1);
}

// Returns the first label directly inside a widget, or null if there is none. JUCE sliders and
// combo boxes show their text through such a child label.
juce::Label* innerLabel (juce::Component& widget)
{
    for (auto* child : widget.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;
    return nullptr;
}

TEST_F (EditorPageTest, knobValuesAndListsShowThePagesColoursAlsoAfterARebuild)
{
    auto expectPageColours = [] (ParameterControl& record)
    {
        // The colour is read from the inner label, because that label draws the text.
        auto* label = innerLabel (*record.control);
        ASSERT_NE (label, nullptr);
        if (asSlider (record) != nullptr)
        {
            EXPECT_EQ (label->findColour (juce::Label::textColourId), Palette::valueText);
            EXPECT_EQ (label->findColour (juce::Label::outlineColourId), juce::Colours::transparentBlack);
        }
        else
        {
            EXPECT_EQ (label->findColour (juce::Label::textColourId), Palette::text);
        }
    };

    expectPageColours (page->masterControl);
    expectPageColours (page->algorithmControl);
    expectPageColours (page->controls[20]);
    // Choosing another operator builds new controls for it, and these have to receive the page's
    // colours again.
    page->selectOperator (1);
    expectPageColours (page->controls[0]);
    expectPageColours (page->controls[1]);

    auto* presetText = innerLabel (page->presetBox);
    ASSERT_NE (presetText, nullptr);
    EXPECT_EQ (presetText->findColour (juce::Label::textColourId), Palette::text);
}

TEST_F (EditorPageTest, paintsThePictureUnderTheDarkOverlayWithTheAccentRule)
{
    // The picture must have the page's exact size, so that one pixel position means the same spot
    // in both.
    const auto picture = juce::ImageCache::getFromMemory (BinaryData::velorinbg_jpg, BinaryData::velorinbg_jpgSize);
    ASSERT_TRUE (picture.isValid());
    ASSERT_EQ (picture.getWidth(), 1024);
    ASSERT_EQ (picture.getHeight(), 1146);

    // A scale of 1 makes a pixel equal to one page unit, whatever the display's own scale.
    const auto image = page->createComponentSnapshot (page->getLocalBounds(), false, 1.0f);
    auto expectNear = [] (juce::Colour actual, juce::Colour expected)
    {
        // A tolerance of 2 per channel leaves room for rounding when the layers are blended.
        EXPECT_NEAR (actual.getRed(), expected.getRed(), 2);
        EXPECT_NEAR (actual.getGreen(), expected.getGreen(), 2);
        EXPECT_NEAR (actual.getBlue(), expected.getBlue(), 2);
    };

    // A spot no component covers: the picture at 38 % brightness.
    const auto under = picture.getPixelAt (1012, 300);
    expectNear (image.getPixelAt (1012, 300), under.overlaidWith (juce::Colours::black.withAlpha (0.62f)));

    // The rule under the preset bar, from x 20 to 1004.
    const auto dimmed = picture.getPixelAt (200, 52).overlaidWith (juce::Colours::black.withAlpha (0.62f));
    // The accent colour lies over the darkened picture, so the expected colour is built in that
    // order: picture, black at 62 percent, then accent at 55 percent.
    expectNear (image.getPixelAt (200, 52), dimmed.overlaidWith (Palette::accent.withAlpha (0.55f)));
    // At x 10 the rule has not begun, so the picture is darkened and nothing more.
    expectNear (image.getPixelAt (10, 52), picture.getPixelAt (10, 52).overlaidWith (juce::Colours::black.withAlpha (0.62f)));
}
} // namespace
