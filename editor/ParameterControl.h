#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <variant>

// One parameter on the page: its caption, its knob or list, and the attachment
// that binds the two. Members go in reverse order, so the attachment never
// outlives its control; a record whose attachment is still alive must not be
// assigned over (detach it first).
struct ParameterControl
{
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ComboBoxAttachment = juce::AudioProcessorValueTreeState::ComboBoxAttachment;
    using Attachment = std::variant<std::monostate, std::unique_ptr<SliderAttachment>, std::unique_ptr<ComboBoxAttachment>>;

    std::unique_ptr<juce::Label> label;
    std::unique_ptr<juce::Component> control;
    Attachment attachment;

    void detach() { attachment = std::monostate {}; }
    bool isAttached() const { return ! std::holds_alternative<std::monostate> (attachment); }
};

// The factories place caption and control on the page at fixed design
// positions, add them, and bind the control last, once it is complete.
ParameterControl makeKnob (juce::Component& page, juce::AudioProcessorValueTreeState& parameters,
                           const juce::String& parameterId, const juce::String& caption, int x, int y);

ParameterControl makeMacroKnob (juce::Component& page, juce::AudioProcessorValueTreeState& parameters,
                                const juce::String& parameterId, const juce::String& caption, int x, int y);

ParameterControl makeCombo (juce::Component& page, juce::AudioProcessorValueTreeState& parameters,
                            const juce::String& parameterId, const juce::String& caption, int x, int y, int width);
