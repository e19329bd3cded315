#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A vertical strip dragged to set a value: the pitch-bend wheel (-1 to 1, with a
// dead zone around the centre and spring-back on release) or the modulation
// wheel (0 to 1, stays where it is left). Every new value goes to `onChange`.
class VelorinWheel : public juce::Component,
                     public juce::SettableTooltipClient
{
public:
    VelorinWheel (const juce::String& labelText, bool isBendWheel);
    ~VelorinWheel() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    // Sets, reports and repaints the value for a mouse position; only y counts.
    void setValueFromY (juce::Point<float> position);

    std::function<void (float)> onChange;
    juce::String label;
    bool isBend = false;
    float value = 0.0f;
    bool dragging = false;
};
