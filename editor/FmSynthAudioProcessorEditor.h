#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "editor/VelorinEditorContent.h"
#include "editor/VelorinLookAndFeel.h"

class FmSynthAudioProcessor;

// The system's window: shows the fixed-size page scaled by one factor between
// 0.6 and 1.6 and centred, with "-" and "+" buttons over its top-left corner.
// The scale it shows is kept in the processor's `editorScale`.
class FmSynthAudioProcessorEditor : public juce::AudioProcessorEditor,
                                    public juce::Timer
{
public:
    static constexpr float minimumScale = 0.6f;
    static constexpr float maximumScale = 1.6f;

    explicit FmSynthAudioProcessorEditor (FmSynthAudioProcessor& processorToUse);
    ~FmSynthAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void parentSizeChanged() override;
    void timerCallback() override;

    // A pixel size from a scale: the nearest integer, halves to even.
    static int toPixels (float value);
    static float clampScale (float scale);

    FmSynthAudioProcessor& audioProcessor;
    std::unique_ptr<VelorinLookAndFeel> lookAndFeel;
    VelorinEditorContent content;
    juce::TextButton smallerButton { "-" };
    juce::TextButton biggerButton { "+" };
    float currentScale = 1.0f;
    juce::TooltipWindow tooltipWindow { this };

private:
    void setSizeForScale (float scale);
    void scaleDown();
    void scaleUp();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FmSynthAudioProcessorEditor)
};
