/*
 * Builds the captioned knobs and lists of the editor page, each bound to a parameter of the
 * AudioProcessorValueTreeState. The two knob factories differ only in the geometry they hand to a
 * shared rotary builder, while the combo factory goes through the same steps for a list. A caption
 * is made first, then the widget below it, and the parameter is attached once the widget stands on
 * the page. The returned record owns the widgets; the page merely has them as children.
 */
#include "editor/ParameterControl.h"

#include "editor/Palette.h"

namespace
{
// The slider starts directly below the caption, so a knob takes captionHeight plus knobHeight in
// all. textBoxHeight is part of knobHeight, not an addition to it.
struct KnobGeometry
{
    int width, captionHeight, knobHeight, textBoxHeight;
    float captionFontHeight;
    int captionStyle;
    juce::Colour captionColour;
};

constexpr int captionFontPlain = juce::Font::plain;
constexpr float captionFontHeight = 12.0f;
// A standard knob covers 18 + 68 = 86 units of height, with 68 - 18 = 50 left for the dial above
// its value box.
constexpr int standardKnobWidth = 96, standardCaptionHeight = 18, standardKnobHeight = 68, standardTextBoxHeight = 18;
constexpr int macroKnobWidth = 140, macroCaptionHeight = 22, macroKnobHeight = 78, macroTextBoxHeight = 20;
constexpr int comboCaptionHeight = 18, comboBoxHeight = 26;

// A widget copies some of its colours from the look-and-feel it finds when it
// is set up, which is the framework's default until it joins the page; it asks
// again once it stands on the page.
void addToPage (juce::Component& page, juce::Component& widget)
{
    page.addAndMakeVisible (widget);
    widget.sendLookAndFeelChange();
}

// The page holds the label as a child without owning it, so the caption leaves the page when the
// returned pointer is destroyed.
std::unique_ptr<juce::Label> makeCaption (juce::Component& page, const juce::String& text, juce::Justification justification,
                                          juce::Font font, juce::Colour colour, juce::Rectangle<int> bounds)
{
    auto label = std::make_unique<juce::Label>();
    label->setText (text, juce::dontSendNotification);
    label->setJustificationType (justification);
    label->setFont (font);
    label->setColour (juce::Label::textColourId, colour);
    label->setBounds (bounds);
    page.addAndMakeVisible (*label);
    return label;
}

ParameterControl makeRotary (juce::Component& page, juce::AudioProcessorValueTreeState& parameters,
                             const juce::String& parameterId, const juce::String& caption, int x, int y,
                             const KnobGeometry& geometry)
{
    ParameterControl record;
    record.label = makeCaption (page, caption, juce::Justification::centred,
                                juce::Font (geometry.captionFontHeight, geometry.captionStyle), geometry.captionColour,
                                { x, y, geometry.width, geometry.captionHeight });

    auto slider = std::make_unique<juce::Slider>();
    slider->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider->setTextBoxStyle (juce::Slider::TextBoxBelow, false, geometry.width, geometry.textBoxHeight);
    slider->setBounds (x, y + geometry.captionHeight, geometry.width, geometry.knobHeight);
    addToPage (page, *slider);
    // The attachment refers to the slider object itself; the move below transfers only the
    // pointer, so that reference stays good.
    record.attachment = std::make_unique<ParameterControl::SliderAttachment> (parameters, parameterId, *slider);
    record.control = std::move (slider);
    return record;
}
} // namespace

ParameterControl makeKnob (juce::Component& page, juce::AudioProcessorValueTreeState& parameters,
                           const juce::String& parameterId, const juce::String& caption, int x, int y)
{
    return makeRotary (page, parameters, parameterId, caption, x, y,
                       { standardKnobWidth, standardCaptionHeight, standardKnobHeight, standardTextBoxHeight,
                         captionFontHeight, captionFontPlain, Palette::text });
}

ParameterControl makeMacroKnob (juce::Component& page, juce::AudioProcessorValueTreeState& parameters,
                                const juce::String& parameterId, const juce::String& caption, int x, int y)
{
    return makeRotary (page, parameters, parameterId, caption, x, y,
                       { macroKnobWidth, macroCaptionHeight, macroKnobHeight, macroTextBoxHeight,
                         15.0f, juce::Font::bold, Palette::brightText });
}

ParameterControl makeCombo (juce::Component& page, juce::AudioProcessorValueTreeState& parameters,
                            const juce::String& parameterId, const juce::String& caption, int x, int y, int width)
{
    ParameterControl record;
    record.label = makeCaption (page, caption, juce::Justification::centredLeft,
                                juce::Font (captionFontHeight, captionFontPlain), Palette::text,
                                { x, y, width, comboCaptionHeight });

    auto box = std::make_unique<juce::ComboBox>();
    box->setBounds (x, y + comboCaptionHeight, width, comboBoxHeight);
    // The items must be in the box before the attachment is made, since it selects the entry that
    // matches the parameter's current value. Ids start at 1 because a ComboBox reads 0 as nothing
    // selected. A parameter that isn't a choice leaves the list empty.
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameters.getParameter (parameterId)))
        box->addItemList (choice->choices, 1);
    addToPage (page, *box);
    record.attachment = std::make_unique<ParameterControl::ComboBoxAttachment> (parameters, parameterId, *box);
    record.control = std::move (box);
    return record;
}
