/*
 * Builds the synth's editor page and keeps it in step with the processor. Tables describe the
 * parameter controls and section titles; the constructor creates the widgets from them and resized
 * puts them at fixed places. Changes of the preset go through selectPreset, changes to the list
 * through refreshPresetList, and both end in showPresetState, which reads the processor's current
 * index. A timer picks up what changes outside the page: the algorithm, the modified mark and the
 * wheels. Choosing an operator replaces one set of controls by another, bound to that operator's
 * parameters.
 */
#include "editor/VelorinEditorContent.h"

#include "BinaryData.h"
#include "editor/Palette.h"
#include "presets/FactoryPresets.h"
#include "processor/ChoiceIndex.h"
#include "processor/FmSynthAudioProcessor.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>

namespace
{
// Ten looks a second at the processor's state, so a change made outside the page shows after about
// a tenth of a second.
constexpr int timerIntervalMs = 100;
constexpr int numFactory = numFactoryPresets;
// Factory and user presets share one run of indices: the factory ones take 0 to numFactory - 1,
// and entry i of the processor's user presets has index firstUserIndex + i.
constexpr int firstUserIndex = numFactory;
// Differences up to this size don't repaint a wheel.
constexpr float wheelSyncTolerance = 0.001f;
const juce::Colour pageFill { 0xff17171d };
constexpr float backgroundOverlayAlpha = 0.62f;
constexpr float ruleAlpha = 0.55f;

// The em dash between a preset's category and its name.
const juce::String entryDash = juce::String::fromUTF8 (" \xe2\x80\x94 ");

// Picks the function that builds a row's control; see makeControl.
enum class Kind { knob, macroKnob, list };

// One parameter control of the page. `id` is a complete parameter id in the global table but only
// a suffix in the operator table. `width` is read for lists only, so knobs leave it at 0.
struct ControlRow
{
    const char* id;
    const char* caption;
    Kind kind;
    int x, y, width;
};

// The operator page; ids are the operator's prefix followed by these suffixes.
constexpr std::array<ControlRow, VelorinEditorContent::numOperatorControls> operatorRows { {
    { "wave",    "Waveform",     Kind::list, 20,  322, 132 },
    { "coarse",  "Ratio Coarse", Kind::knob, 174, 322, 0 },
    { "fine",    "Fine (cents)", Kind::knob, 292, 322, 0 },
    { "level",   "Level",        Kind::knob, 410, 322, 0 },
    { "attack",  "Attack",       Kind::knob, 528, 322, 0 },
    { "decay",   "Decay",        Kind::knob, 646, 322, 0 },
    { "sustain", "Sustain",      Kind::knob, 764, 322, 0 },
    { "release", "Release",      Kind::knob, 882, 322, 0 },
} };

// The order fixes the slots: row k becomes controls[numOperatorControls + k]. The size follows
// from the class's constants, so a surplus row fails to compile, but a missing one leaves an empty
// row with a null id; change numControls along with the table.
constexpr std::array<ControlRow, VelorinEditorContent::numControls - VelorinEditorContent::numOperatorControls> globalRows { {
    { "pitch_attack",     "Attack",        Kind::knob,      20,  460, 0 },
    { "pitch_decay",      "Decay",         Kind::knob,      124, 460, 0 },
    { "pitch_sustain",    "Sustain",       Kind::knob,      228, 460, 0 },
    { "pitch_release",    "Release",       Kind::knob,      332, 460, 0 },
    { "pitch_depth",      "Depth (st)",    Kind::knob,      436, 460, 0 },
    { "lfo_wave",         "LFO Wave",      Kind::list,      20,  600, 132 },
    { "lfo_rate",         "Rate (Hz)",     Kind::knob,      170, 600, 0 },
    { "lfo_pitch",        "Pitch (st)",    Kind::knob,      274, 600, 0 },
    { "lfo_level",        "Level",         Kind::knob,      378, 600, 0 },
    { "filter_type",      "Filter",        Kind::list,      560, 460, 132 },
    { "filter_cutoff",    "Cutoff (Hz)",   Kind::knob,      700, 460, 0 },
    { "filter_reso",      "Resonance",     Kind::knob,      804, 460, 0 },
    { "rev_mix",          "Rev Mix",       Kind::knob,      20,  760, 0 },
    { "rev_size",         "Rev Size",      Kind::knob,      124, 760, 0 },
    { "rev_damp",         "Rev Damp",      Kind::knob,      228, 760, 0 },
    { "dly_time",         "Dly Time (ms)", Kind::knob,      340, 760, 0 },
    { "dly_fdbk",         "Dly Fdbk",      Kind::knob,      444, 760, 0 },
    { "dly_mix",          "Dly Mix",       Kind::knob,      548, 760, 0 },
    { "cho_rate",         "Cho Rate (Hz)", Kind::knob,      660, 760, 0 },
    { "cho_depth",        "Cho Depth",     Kind::knob,      764, 760, 0 },
    { "cho_mix",          "Cho Mix",       Kind::knob,      868, 760, 0 },
    { "macro_brightness", "Brightness",    Kind::macroKnob, 40,  894, 0 },
    { "macro_movement",   "Movement",      Kind::macroKnob, 250, 894, 0 },
    { "macro_body",       "Body",          Kind::macroKnob, 460, 894, 0 },
    { "macro_space",      "Space",         Kind::macroKnob, 670, 894, 0 },
} };

// A section heading and its place. The text is kept as UTF-8 bytes because one heading has a dash
// outside ASCII, so it has to be read through String::fromUTF8.
struct TitleRow
{
    const char* utf8Text;
    int x, y, width, height;
    float fontHeight;
};

// Indexed by VelorinEditorContent::SectionTitle.
constexpr std::array<TitleRow, VelorinEditorContent::numSectionTitles> titleRows { {
    { "ALGORITHM",                                                           20,  66,  200, 20, 11.0f },
    { "PITCH ENVELOPE",                                                      20,  434, 300, 20, 11.0f },
    { "FILTER",                                                              560, 434, 200, 20, 11.0f },
    { "LFO  (depth scaled by mod wheel)",                                    20,  574, 400, 20, 11.0f },
    { "EFFECTS",                                                             20,  714, 300, 20, 11.0f },
    { "MACROS  (0.5 = neutral \xe2\x80\x94 turn up or down to shape the sound)", 20, 870, 600, 20, 11.0f },
    { "REVERB",                                                              20,  740, 100, 16, 10.0f },
    { "DELAY",                                                               340, 740, 100, 16, 10.0f },
    { "CHORUS",                                                              660, 740, 100, 16, 10.0f },
} };

// The order in which the constructor creates the titles after the operator
// heading; ALGORITHM comes earlier, before its list.
constexpr std::array<VelorinEditorContent::SectionTitle, 8> laterTitles {
    VelorinEditorContent::pitchEnvelopeTitle, VelorinEditorContent::filterTitle, VelorinEditorContent::lfoTitle,
    VelorinEditorContent::effectsTitle, VelorinEditorContent::macrosTitle, VelorinEditorContent::reverbTitle,
    VelorinEditorContent::delayTitle, VelorinEditorContent::chorusTitle
};

// And the order in which resized places them.
constexpr std::array<VelorinEditorContent::SectionTitle, 8> laterTitlesInLayoutOrder {
    VelorinEditorContent::pitchEnvelopeTitle, VelorinEditorContent::filterTitle, VelorinEditorContent::lfoTitle,
    VelorinEditorContent::effectsTitle, VelorinEditorContent::reverbTitle, VelorinEditorContent::delayTitle,
    VelorinEditorContent::chorusTitle, VelorinEditorContent::macrosTitle
};

// Gives each heading the same look at a height of 11; the constructor then replaces the font for
// titles whose row asks for its own height.
void styleSectionLabel (juce::Label& label, const juce::String& text)
{
    label.setText (text, juce::dontSendNotification);
    label.setFont (juce::Font (11.0f, juce::Font::bold));
    label.setColour (juce::Label::textColourId, Palette::dimText);
    label.setJustificationType (juce::Justification::centredLeft);
}

// `id` is passed apart from the row because an operator row holds only a suffix. Callers hand in
// the complete parameter id, and the row supplies the caption, kind and place.
ParameterControl makeControl (juce::Component& page, juce::AudioProcessorValueTreeState& parameters,
                              const ControlRow& row, const juce::String& id)
{
    switch (row.kind)
    {
        case Kind::list:      return makeCombo (page, parameters, id, row.caption, row.x, row.y, row.width);
        case Kind::macroKnob: return makeMacroKnob (page, parameters, id, row.caption, row.x, row.y);
        // Leaves the switch for the return below it, so that the function ends in a return on each
        // path.
        case Kind::knob:      break;
    }
    return makeKnob (page, parameters, id, row.caption, row.x, row.y);
}

// Neither this nor factoryName checks the index; callers keep it within 0 to numFactory - 1.
juce::String factoryCategory (int index) { return juce::String (factoryPresets[(size_t) index].category); }
juce::String factoryName (int index) { return juce::String (factoryPresets[(size_t) index].name); }

// The confirming button answers 1 and takes Return; "Cancel" answers 0 and takes Escape.
void addConfirmAndCancel (juce::AlertWindow& window, const juce::String& confirmText)
{
    window.addButton (confirmText, 1, juce::KeyPress (juce::KeyPress::returnKey));
    window.addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
}

// A question without an editor; `onConfirm` runs only for the confirming button.
void askQuestion (const juce::String& title, const juce::String& message, const juce::String& confirmText,
                  std::function<void()> onConfirm)
{
    // Not a leak: the `true` that ends enterModalState makes the framework delete the window when
    // it is dismissed.
    auto* window = new juce::AlertWindow (title, message, juce::MessageBoxIconType::QuestionIcon, nullptr);
    addConfirmAndCancel (*window, confirmText);
    // Returns at once, and the handler runs later, when the window is closed. `onConfirm` is
    // therefore moved into it and must not refer to the caller's local variables.
    window->enterModalState (true, juce::ModalCallbackFunction::create ([onConfirm = std::move (onConfirm)] (int result)
    {
        if (result == 1)
            onConfirm();
    }), true);
}

// Groups the presets by category, the categories in order of first appearance and the presets
// within one in table order. For the categories Bass, Lead, Bass, Pad the result is 0, 2, 1, 3.
// The menu and the step buttons both use it, so stepping follows the factory entries as they are
// listed.
std::vector<int> buildFactoryPresetOrder()
{
    std::vector<int> order;
    order.reserve (numFactory);
    for (int first = 0; first < numFactory; ++first)
    {
        const auto category = factoryCategory (first);
        bool seenBefore = false;
        for (int earlier = 0; earlier < first && ! seenBefore; ++earlier)
            seenBefore = factoryCategory (earlier) == category;
        // The whole category was added when its first preset came up; going on would list its
        // presets twice.
        if (seenBefore)
            continue;
        // Can start at `first`, as no earlier preset has this category.
        for (int index = first; index < numFactory; ++index)
            if (factoryCategory (index) == category)
                order.push_back (index);
    }
    return order;
}
} // namespace

VelorinEditorContent::VelorinEditorContent (FmSynthAudioProcessor& processorToUse)
    : processor (processorToUse),
      parameters (processorToUse.parameters)
{
    // This already calls resized, while the keyboard doesn't exist yet; hence the null check there
    // and the second call at the end of the constructor.
    setSize (designWidth, designHeight);

    lookAndFeel = std::make_unique<VelorinLookAndFeel>();
    // The component keeps only a reference to the look, so the page has to own it and let go of it
    // again in the destructor.
    setLookAndFeel (lookAndFeel.get());

    // The cache keeps the decoded picture, so opening the editor again soon need not decode it
    // anew.
    background = juce::ImageCache::getFromMemory (BinaryData::velorinbg_jpg, BinaryData::velorinbg_jpgSize);

    titleLabel.setText ("VELORIN SYNTH", juce::dontSendNotification);
    titleLabel.setFont (juce::Font (44.0f, juce::Font::bold));
    titleLabel.setJustificationType (juce::Justification::centred);
    titleLabel.setColour (juce::Label::textColourId, Palette::accent);
    addAndMakeVisible (titleLabel);

    masterControl = makeKnob (*this, parameters, "master", "Master", 904, 6);

    presetLabel.setText ("Preset", juce::dontSendNotification);
    presetLabel.setFont (juce::Font (11.0f, juce::Font::bold));
    presetLabel.setColour (juce::Label::textColourId, Palette::dimText);
    addAndMakeVisible (presetLabel);

    // Item ids are the preset index plus one, because the combo box uses 0 for "nothing selected".
    // Preset 0 thus has id 1, and id 0 is ignored here.
    presetBox.onChange = [this]
    {
        if (const auto id = presetBox.getSelectedId(); id > 0)
            selectPreset (id - 1);
    };
    addAndMakeVisible (presetBox);

    prevPresetButton.setButtonText ("<");
    prevPresetButton.onClick = [this] { stepPreset (-1); };
    addAndMakeVisible (prevPresetButton);
    nextPresetButton.setButtonText (">");
    nextPresetButton.onClick = [this] { stepPreset (1); };
    addAndMakeVisible (nextPresetButton);
    savePresetButton.setButtonText ("Save");
    savePresetButton.onClick = [this] { showSavePresetDialog(); };
    addAndMakeVisible (savePresetButton);
    deletePresetButton.setButtonText ("Delete");
    deletePresetButton.onClick = [this] { showDeletePresetDialog(); };
    addAndMakeVisible (deletePresetButton);

    favoriteButton.setName ("favoriteButton");
    favoriteButton.setButtonText (starEmpty);
    // A negative index means that no preset is loaded, so there is nothing to mark. The list is
    // built again because favourites have entries of their own at its top.
    favoriteButton.onClick = [this]
    {
        if (processor.presetIndex < 0)
            return;
        processor.toggleFavorite (processor.presetIndex);
        refreshPresetList();
    };
    addAndMakeVisible (favoriteButton);

    modifiedLabel.setName ("modifiedIndicator");
    modifiedLabel.setText ("*", juce::dontSendNotification);
    modifiedLabel.setFont (juce::Font (18.0f, juce::Font::bold));
    modifiedLabel.setColour (juce::Label::textColourId, Palette::highlight);
    modifiedLabel.setJustificationType (juce::Justification::centred);
    // Added without being shown: the mark appears only once the preset counts as modified.
    addChildComponent (modifiedLabel);

    // Needs the preset box, the delete and favourite buttons and the modified mark, since it sets
    // the state of them all.
    refreshPresetList();

    styleSectionLabel (sectionTitles[algorithmTitle], juce::String::fromUTF8 (titleRows[algorithmTitle].utf8Text));
    addAndMakeVisible (sectionTitles[algorithmTitle]);

    algorithmControl = makeCombo (*this, parameters, "algorithm", "Algorithm", 20, 92, 260);

    addAndMakeVisible (diagram);
    // A click in the diagram and a click on a tab take the same path, so selectOperator is the one
    // place that keeps both in step.
    diagram.onSelect = [this] (int index) { selectOperator (index); };

    for (int i = 0; i < (int) operatorTabs.size(); ++i)
    {
        auto& tab = operatorTabs[(size_t) i];
        tab.setButtonText ("Op " + juce::String (i + 1));
        tab.setClickingTogglesState (true);
        // One radio group, so a click on one tab releases the others, and a click on the lit tab
        // leaves it lit.
        tab.setRadioGroupId (1);
        tab.setToggleState (i == 0, juce::dontSendNotification);
        tab.onClick = [this, i] { selectOperator (i); };
        addAndMakeVisible (tab);
    }

    operatorLabel.setText ("Operator 1", juce::dontSendNotification);
    operatorLabel.setFont (juce::Font (15.0f, juce::Font::bold));
    operatorLabel.setColour (juce::Label::textColourId, Palette::brightText);
    addAndMakeVisible (operatorLabel);

    for (auto title : laterTitles)
    {
        auto& label = sectionTitles[(size_t) title];
        styleSectionLabel (label, juce::String::fromUTF8 (titleRows[(size_t) title].utf8Text));
        label.setFont (juce::Font (titleRows[(size_t) title].fontHeight, juce::Font::bold));
        addAndMakeVisible (label);
    }

    // Creates the first set of operator controls, which fill the slots before those of the global
    // rows.
    selectOperator (0);

    for (size_t k = 0; k < globalRows.size(); ++k)
        controls[numOperatorControls + k] = makeControl (*this, parameters, globalRows[k], globalRows[k].id);

    // Made this late, the keyboard misses the layout that setSize started; it gets its bounds from
    // the resized call below.
    keyboard = std::make_unique<VelorinKeyboard> (processor);
    addAndMakeVisible (*keyboard);

    // The wheels write to the processor directly instead of through a parameter. The limits keep
    // the bend within -1 to 1 and the modulation within 0 to 1, whatever a wheel reports.
    bendWheel.onChange = [this] (float value) { processor.pitchBendValue.store (juce::jlimit (-1.0f, 1.0f, value)); };
    modWheel.onChange = [this] (float value) { processor.modWheelValue.store (juce::jlimit (0.0f, 1.0f, value)); };
    // The processor can outlive an editor, so the wheels start from its present values and not
    // from their own defaults.
    syncWheel (bendWheel, processor.pitchBendValue.load());
    syncWheel (modWheel, processor.modWheelValue.load());
    addAndMakeVisible (bendWheel);
    addAndMakeVisible (modWheel);

    // The member widgets were set up before they joined the page; let them take
    // the page's colours.
    sendLookAndFeelChange();
    // Run again for the keyboard, which setSize came too early for.
    resized();
    // Started last, so each tick finds the page complete.
    startTimer (timerIntervalMs);
}

// The timer stops before anything is taken down. The look is released here because `lookAndFeel`
// is a member, destroyed after this body, and no component may still refer to it by then.
VelorinEditorContent::~VelorinEditorContent()
{
    stopTimer();
    setLookAndFeel (nullptr);
}

// The picture under its overlay is resampled at every scale but 1.0; a glowing
// key asks for a repaint of its area 60 times a second, so the page keeps the
// result as an image at the size it appears on screen.
void VelorinEditorContent::paint (juce::Graphics& g)
{
    // The cache calls the lambda during this call or not at all and doesn't keep it, so capturing
    // `this` needs no guard.
    backdrop.paint (g, *this, [this] (juce::Graphics& target) { paintBackdrop (target); });
}

// Goes into a kept picture that is made again only when the page's size, position or transform
// changes. Anything drawn here that depends on other state would stay as first painted until
// backdrop.clear() is called.
void VelorinEditorContent::paintBackdrop (juce::Graphics& g) const
{
    const auto bounds = getLocalBounds().toFloat();
    // Covers the whole page first, so it is filled even when the background picture could not be
    // decoded.
    g.fillAll (pageFill);
    if (background.isValid())
        g.drawImage (background, bounds, juce::RectanglePlacement::stretchToFit, false);
    // The black layer lets 38 percent of the picture through: a white of 255 comes out at about
    // 97, which keeps labels readable on top.
    g.setColour (juce::Colours::black.withAlpha (backgroundOverlayAlpha));
    g.fillRect (bounds);
    g.setColour (Palette::accent.withAlpha (ruleAlpha));
    // The thin line below the preset bar, 20 units in from either side; hence the width less 40.
    g.fillRect (juce::Rectangle<float> (20.0f, 52.0f, bounds.getWidth() - 40.0f, 1.5f));
}

// The places are fixed, in the units of the design size, and nothing is derived from the current
// width or height. The method runs twice during construction, so it must not rely on widgets that
// are made after setSize.
void VelorinEditorContent::resized()
{
    auto place = [] (juce::Component& component, const TitleRow& row)
    { component.setBounds (row.x, row.y, row.width, row.height); };

    titleLabel.setBounds (520, 596, 464, 72);
    presetLabel.setBounds (330, 14, 70, 18);
    prevPresetButton.setBounds (330, 34, 32, 26);
    presetBox.setBounds (368, 34, 330, 26);
    nextPresetButton.setBounds (704, 34, 32, 26);
    favoriteButton.setBounds (742, 34, 30, 26);
    savePresetButton.setBounds (778, 34, 40, 26);
    deletePresetButton.setBounds (824, 34, 44, 26);
    modifiedLabel.setBounds (872, 34, 20, 26);
    place (sectionTitles[algorithmTitle], titleRows[algorithmTitle]);
    diagram.setBounds (320, 60, 684, 216);
    // A step of 72 with a width of 64 leaves gaps of 8: the tabs start at 20, 92, 164 and so on.
    for (int i = 0; i < (int) operatorTabs.size(); ++i)
        operatorTabs[(size_t) i].setBounds (20 + 72 * i, 150, 64, 30);
    operatorLabel.setBounds (20, 294, 300, 20);
    for (auto title : laterTitlesInLayoutOrder)
        place (sectionTitles[(size_t) title], titleRows[(size_t) title]);
    bendWheel.setBounds (18, 1010, 36, 120);
    modWheel.setBounds (58, 1010, 36, 120);
    // Null during the first call, which comes from setSize in the constructor.
    if (keyboard != nullptr)
        keyboard->setBounds (100, 1010, 906, 120);
}

// Polls instead of listening, so changes from automation, loaded presets or incoming controllers
// are all noticed the same way, and the widgets are touched only here on the message thread.
void VelorinEditorContent::timerCallback()
{
    const auto algorithm = toChoiceIndex (parameters.getRawParameterValue ("algorithm")->load());
    // Skips the diagram while the algorithm stays the same. selectPreset resets lastAlgorithm to
    // -1, so the first tick after a preset change gets past this test.
    if (algorithm != lastAlgorithm)
    {
        lastAlgorithm = algorithm;
        // The diagram only ever gets a row from 0 to 9; an algorithm of 12 would be shown as row
        // 9.
        const auto row = juce::jlimit (0, 9, algorithm);
        if (diagram.algorithm != row)
        {
            diagram.algorithm = row;
            diagram.repaint();
        }
    }

    const auto modified = processor.isPresetModified();
    if (modifiedLabel.isVisible() != modified)
        modifiedLabel.setVisible (modified);

    // Brings in wheel movements that did not start on the page.
    syncWheel (bendWheel, processor.pitchBendValue.load());
    syncWheel (modWheel, processor.modWheelValue.load());
}

// Shows the processor's value on a wheel. It sets the wheel's value itself and doesn't call
// onChange, so nothing is written back to the processor.
void VelorinEditorContent::syncWheel (VelorinWheel& wheel, float processorValue)
{
    // While the user drags, the wheel is the source of the value; setting it from here could pull
    // it away under the mouse.
    if (wheel.dragging)
        return;
    // A bend wheel rests in the middle of -1 to 1, a modulation wheel runs from 0 to 1. A value of
    // -0.5 stays as it is on the first and becomes 0 on the second.
    const auto value = wheel.isBend ? juce::jlimit (-1.0f, 1.0f, processorValue)
                                    : juce::jlimit (0.0f, 1.0f, processorValue);
    if (std::abs (value - wheel.value) > wheelSyncTolerance)
    {
        wheel.value = value;
        wheel.repaint();
    }
}

// Switches the operator controls to operator `n`, counted from 0. Called by the tabs, by the
// diagram and once by the constructor, where the slots are still empty.
void VelorinEditorContent::selectOperator (int n)
{
    currentOperator = n;
    // Parameter ids count operators from 1: n = 0 gives "op1_", and the row "coarse" then gives
    // "op1_coarse".
    const auto prefix = "op" + juce::String (n + 1) + "_";
    operatorLabel.setText ("Operator " + juce::String (n + 1), juce::dontSendNotification);
    // Needed for a choice made in the diagram, which leaves the tabs untouched. Without the
    // notification flag the tab's onClick would call this method again.
    for (int i = 0; i < (int) operatorTabs.size(); ++i)
        operatorTabs[(size_t) i].setToggleState (i == n, juce::dontSendNotification);

    // Limited to the diagram's rows 0 to 3, and repainted only when the selection really moves.
    if (const auto selected = juce::jlimit (0, 3, n); diagram.selectedOperator != selected)
    {
        diagram.selectedOperator = selected;
        diagram.repaint();
    }

    // Every old attachment goes before any control is replaced, so no
    // attachment is ever left pointing at a deleted control.
    for (size_t k = 0; k < operatorRows.size(); ++k)
        controls[k].detach();
    // Replaces just the first numOperatorControls slots; the global controls behind them stay as
    // they are.
    for (size_t k = 0; k < operatorRows.size(); ++k)
        controls[k] = makeControl (*this, parameters, operatorRows[k], prefix + operatorRows[k].id);
}

//==============================================================================
// The preset bar.

bool VelorinEditorContent::isValidPresetIndex (int index) const
{
    // With three user presets the last valid index is firstUserIndex + 2. The -1 that stands for
    // no preset fails the first test.
    return index >= 0 && index < firstUserIndex + (int) processor.userPresets.size();
}

// True only for an existing user preset, so index - firstUserIndex can be used on the user list
// right after this check.
bool VelorinEditorContent::isUserPresetIndex (int index) const
{
    return index >= firstUserIndex && isValidPresetIndex (index);
}

// Builds the menu from nothing: favourites, then the factory presets by category, then the user's
// own. Has to run after any change to the favourites or the user presets, because the entries' ids
// follow from the indices.
void VelorinEditorContent::refreshPresetList()
{
    // Clearing or selecting with a notification would reach presetBox.onChange and load a preset,
    // discarding what the user has edited.
    presetBox.clear (juce::dontSendNotification);

    // Empty for an index that names no preset, which is how the favourites loop below passes over
    // an entry without a preset behind it.
    auto entryText = [this] (int index) -> juce::String
    {
        if (index >= 0 && index < numFactory)
            return factoryCategory (index) + entryDash + factoryName (index);
        if (isUserPresetIndex (index))
            return "User" + entryDash + processor.userPresets[(size_t) (index - firstUserIndex)].name;
        return {};
    };

    const auto favoriteIndices = processor.getFavoriteIndices();
    for (auto index : favoriteIndices)
        if (const auto text = entryText (index); text.isNotEmpty())
            presetBox.addItem (starFilled + " " + text, index + 1);
    if (! favoriteIndices.empty())
        presetBox.addSeparator();

    juce::String previousCategory;
    for (auto index : buildFactoryPresetOrder())
    {
        const auto category = factoryCategory (index);
        // Draws a line where the category changes, but none before the first one.
        if (previousCategory.isNotEmpty() && previousCategory != category)
            presetBox.addSeparator();
        presetBox.addItem (entryText (index), index + 1);
        previousCategory = category;
    }

    if (! processor.userPresets.empty())
    {
        presetBox.addSeparator();
        for (int i = 0; i < (int) processor.userPresets.size(); ++i)
            presetBox.addItem (entryText (firstUserIndex + i), firstUserIndex + 1 + i);
    }

    const auto current = processor.presetIndex.load();
    // A current index that is not valid becomes id 0, which leaves the box without a selection.
    presetBox.setSelectedId (isValidPresetIndex (current) ? current + 1 : 0, juce::dontSendNotification);
    showPresetState();
}

// Brings the delete button, the modified mark and the star in line with the processor's current
// preset. Shared by the list refresh and the selection, and it has to come after either has
// changed the index.
void VelorinEditorContent::showPresetState()
{
    deletePresetButton.setEnabled (processor.presetIndex >= firstUserIndex);
    if (const auto modified = processor.isPresetModified(); modifiedLabel.isVisible() != modified)
        modifiedLabel.setVisible (modified);
    updateFavoriteButton();
}

// Loads a preset, whether from the menu or the step buttons. An index outside the list changes
// nothing.
void VelorinEditorContent::selectPreset (int index)
{
    if (! isValidPresetIndex (index))
        return;
    // The step buttons arrive here without having touched the box, so it is set to match. No
    // notification is sent, since onChange would load the preset a second time.
    presetBox.setSelectedId (index + 1, juce::dontSendNotification);
    processor.loadPreset (index);
    // No algorithm has this value, so the next timer tick compares the diagram with the loaded
    // preset afresh.
    lastAlgorithm = -1;
    showPresetState();
}

// Moves by one place in the menu's order, with the favourites at its top left out, and goes round
// at both ends.
void VelorinEditorContent::stepPreset (int direction)
{
    auto order = buildFactoryPresetOrder();
    for (int i = 0; i < (int) processor.userPresets.size(); ++i)
        order.push_back (firstUserIndex + i);
    const auto n = (int) order.size();

    const auto found = std::find (order.begin(), order.end(), processor.presetIndex.load());
    int target = 0;
    // The current index is not in the list, for instance -1 when nothing is loaded: going back
    // starts at the last preset, going forward at the first.
    if (found == order.end())
        target = direction <= 0 ? order.back() : order.front();
    else
        target = order[(size_t) (((int) std::distance (order.begin(), found) + direction + n) % n)];
    selectPreset (target);
}

void VelorinEditorContent::updateFavoriteButton()
{
    // Read once, so the check and the favourite lookup use the same index even if the processor
    // changes it in between.
    const auto index = processor.presetIndex.load();
    const auto valid = isValidPresetIndex (index);
    const auto favorite = valid && processor.isFavorite (index);
    favoriteButton.setEnabled (valid);
    favoriteButton.setButtonText (favorite ? starFilled : starEmpty);
    // The button never toggles, so its "off" colour is the one on show in both cases.
    favoriteButton.setColour (juce::TextButton::textColourOffId, favorite ? Palette::highlight : Palette::dimText);
}

// Dialogs are top-level windows and can outlive the page (the editor may be
// closed while one is open). Their handlers hold the page through a safe
// pointer and drop a confirmed save or delete when the page is gone: the
// processor the page served may already be gone with it.

void VelorinEditorContent::showSavePresetDialog()
{
    const auto current = processor.presetIndex.load();
    // Offers the name of a loaded user preset, so that saving it again takes only Return. For a
    // factory preset the field starts empty.
    const auto initialName = isUserPresetIndex (current)
                                 ? processor.userPresets[(size_t) (current - firstUserIndex)].name
                                 : juce::String();

    auto* window = new juce::AlertWindow ("Save Preset", "Name your preset:", juce::MessageBoxIconType::QuestionIcon, nullptr);
    window->addTextEditor ("name", initialName, "Preset name:", false);
    addConfirmAndCancel (*window, "Save");

    juce::Component::SafePointer<VelorinEditorContent> page (this);
    // The handler reads the typed name out of the window, so it needs the window too, through a
    // pointer that turns null when the window is deleted.
    juce::Component::SafePointer<juce::AlertWindow> dialog (window);
    window->enterModalState (true, juce::ModalCallbackFunction::create ([page, dialog] (int result)
    {
        if (result != 1 || page == nullptr || dialog == nullptr)
            return;
        // A name of nothing but spaces is dropped without a message, and the dialog closes.
        if (const auto name = dialog->getTextEditorContents ("name").trim(); name.isNotEmpty())
            page->savePresetNamed (name);
    }), true);
}

// Saves at once when no other preset's file would be replaced, and asks first otherwise. The
// question is asynchronous: in that case this method returns before anything is saved.
void VelorinEditorContent::savePresetNamed (const juce::String& name)
{
    const auto file = FmSynthAudioProcessor::getUserPresetFile (name);
    const auto current = processor.presetIndex.load();
    // Saving over the loaded preset's own file needs no question.
    const auto isOwnFile = isUserPresetIndex (current)
                           && processor.userPresets[(size_t) (current - firstUserIndex)].file == file;
    if (isOwnFile || ! file.existsAsFile())
    {
        doSavePreset (name);
        return;
    }

    juce::Component::SafePointer<VelorinEditorContent> page (this);
    askQuestion ("Overwrite Preset?",
                 "A preset called \"" + FmSynthAudioProcessor::sanitisePresetName (name) + "\" already exists. Overwrite it?",
                 "Overwrite",
                 [page, name]
                 {
                     // The name is captured by value, as the reference passed in is long gone when
                     // the user answers.
                     if (page != nullptr)
                         page->doSavePreset (name);
                 });
}

// The last step of both ways to save. On success the list is built again so that the new entry
// appears; on failure it stays as it is and a message says so, without waiting for an answer.
void VelorinEditorContent::doSavePreset (const juce::String& name)
{
    if (processor.saveUserPreset (name))
    {
        refreshPresetList();
        return;
    }
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Could Not Save Preset",
                                            "The preset could not be saved. Check the preset name and try again.");
}

void VelorinEditorContent::showDeletePresetDialog()
{
    // Read once when the question is asked: the same index supplies the name in the message and is
    // passed to the deletion.
    const auto index = processor.presetIndex.load();
    // Factory presets can't be deleted, and this also covers the case of no preset being loaded.
    if (! isUserPresetIndex (index))
        return;

    juce::Component::SafePointer<VelorinEditorContent> page (this);
    askQuestion ("Delete Preset?",
                 "Delete the user preset \"" + processor.userPresets[(size_t) (index - firstUserIndex)].name
                     + "\"? This can't be undone.",
                 "Delete",
                 [page, index]
                 {
                     // The page is tested first, because the processor is reached through it. The
                     // list is built again only if the deletion succeeded.
                     if (page != nullptr && page->processor.deleteUserPreset (index))
                         page->refreshPresetList();
                 });
}
