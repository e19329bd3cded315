/*
 * Ties the synth's widgets to its processor: the page refers to the processor and a parameter
 * tree, owns the controls, keyboard and wheels, and declares the methods that choose, step
 * through, save and delete presets. It is also its own timer, so periodic updates reach the object
 * that holds the widgets.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

#include "editor/AlgorithmDiagram.h"
#include "editor/ParameterControl.h"
#include "editor/ScreenImageCache.h"
#include "editor/VelorinKeyboard.h"
#include "editor/VelorinLookAndFeel.h"
#include "editor/VelorinWheel.h"

class FmSynthAudioProcessor;

// The editor page: every control, the preset bar, the algorithm diagram, the
// keyboard and the wheels at fixed positions on a 1024 x 1146 design. The
// window scales it; the page itself never looks at the scale.
class VelorinEditorContent : public juce::Component,
                             public juce::Timer
{
public:
    static constexpr int designWidth = 1024;
    static constexpr int designHeight = 1146;
    static constexpr int numOperatorControls = 8;
    static constexpr int numControls = 33;

    // Index of each section title in `sectionTitles`.
    enum SectionTitle { algorithmTitle, pitchEnvelopeTitle, filterTitle, lfoTitle, effectsTitle,
                        // numSectionTitles stays last: it counts the entries before it, 9, and
                        // sizes `sectionTitles`.
                        macrosTitle, reverbTitle, delayTitle, chorusTitle, numSectionTitles };

    explicit VelorinEditorContent (FmSynthAudioProcessor& processorToUse);
    ~VelorinEditorContent() override;

    // Also runs when the keyboard, as a child of the page, draws what lies beneath it through its
    // parent's paint, so a call need not come from the page's own repaint.
    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    void selectOperator (int n);

    // The preset bar.
    void refreshPresetList();
    void selectPreset (int index);
    void stepPreset (int direction);
    void updateFavoriteButton();
    void showSavePresetDialog();
    void savePresetNamed (const juce::String& name);
    void doSavePreset (const juce::String& name);
    void showDeletePresetDialog();

    // Must outlive the page: the keyboard's destructor still releases a held note and removes its
    // listener through it.
    FmSynthAudioProcessor& processor;
    juce::AudioProcessorValueTreeState& parameters;
    // Declared before the widgets, so it is destroyed after them; JUCE needs a look-and-feel to
    // outlive the components using it.
    std::unique_ptr<VelorinLookAndFeel> lookAndFeel;
    juce::Label titleLabel;
    juce::Image background;
    juce::Label operatorLabel;
    std::array<juce::Label, numSectionTitles> sectionTitles;
    juce::Label presetLabel;
    juce::ComboBox presetBox;
    juce::TextButton prevPresetButton, nextPresetButton, savePresetButton, deletePresetButton;
    juce::Label modifiedLabel;
    juce::TextButton favoriteButton;
    ParameterControl algorithmControl;
    ParameterControl masterControl;
    AlgorithmDiagram diagram;
    int lastAlgorithm = -1;
    std::array<juce::TextButton, 4> operatorTabs;
    int currentOperator = 0;
    std::array<ParameterControl, numControls> controls;
    std::unique_ptr<VelorinKeyboard> keyboard;
    VelorinWheel bendWheel { "BEND", true };
    VelorinWheel modWheel { "MOD", false };

private:
    ScreenImageCache backdrop;

    void paintBackdrop (juce::Graphics& g) const;
    bool isValidPresetIndex (int index) const;
    // User presets follow the 128 factory ones, so index 130 is the third user preset.
    bool isUserPresetIndex (int index) const;
    void showPresetState();
    void syncWheel (VelorinWheel& wheel, float processorValue);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelorinEditorContent)
};

