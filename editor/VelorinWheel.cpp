/*
 * Maps the pointer's height on a vertical strip to a value and draws the strip with its thumb.
 * Press and drag both go through `setValueFromY`, which stores the value, reports it through
 * `onChange` and repaints; release does the same with 0 for the bend wheel alone. The label's
 * strip at the bottom is not part of the travel.
 */
#include "editor/VelorinWheel.h"

#include "editor/Palette.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float labelHeight = 16.0f;
constexpr float slotSideInset = 3.0f;
constexpr float slotEndInset = 2.0f;
constexpr float slotCorner = 6.0f;
// Measured on the -1 to 1 scale, so over 100 pixels of travel it covers about 2 pixels either side
// of the centre.
constexpr float bendDeadZone = 0.04f;
// Eight gaps give seven lines, as the two ends get none.
constexpr int numTickGaps = 8;
constexpr float tickInset = 4.0f;
constexpr float centreLineInset = 2.0f;
constexpr float thumbHeight = 6.0f;
constexpr float thumbInset = 2.0f;

// Whole rows keep the one-pixel lines sharp.
float roundedRow (float y)
{
    return std::round (y);
}
} // namespace

VelorinWheel::VelorinWheel (const juce::String& labelText, bool isBendWheel)
    : label (labelText), isBend (isBendWheel)
{
    setName (isBend ? "bendWheel" : "modWheel");
    setTooltip (isBend ? "Pitch bend (drag, springs back)" : "Mod wheel (drag: vibrato + filter)");
}

VelorinWheel::~VelorinWheel() = default;

void VelorinWheel::mouseDown (const juce::MouseEvent& event)
{
    dragging = true;
    setValueFromY (event.position);
}

void VelorinWheel::mouseDrag (const juce::MouseEvent& event)
{
    if (dragging)
        setValueFromY (event.position);
}

void VelorinWheel::mouseUp (const juce::MouseEvent&)
{
    dragging = false;
    if (! isBend)
        return;

    // Springs back to the centre and reports it, so the receiver does not stay bent after release.
    value = 0.0f;
    if (onChange)
        onChange (0.0f);
    repaint();
}

void VelorinWheel::setValueFromY (juce::Point<float> position)
{
    const auto travel = static_cast<float> (getHeight()) - labelHeight;
    // A wheel with no travel left (at most the label's height) stays at the
    // bottom instead of dividing by zero into a value that is not a number.
    const auto d = travel > 0.0f ? std::clamp (1.0f - position.y / travel, 0.0f, 1.0f) : 0.0f;

    // With a height of 116 the travel is 100, so y = 25 gives d = 0.75: 0.75 on the mod wheel, 0.5
    // on the bend wheel.
    auto v = d;
    if (isBend)
    {
        v = 2.0f * d - 1.0f;
        if (std::abs (v) < bendDeadZone)
            v = 0.0f;
    }

    // Stored before the callback runs, so a callback that reads `value` sees the new one.
    value = v;
    if (onChange)
        onChange (v);
    repaint();
}

void VelorinWheel::paint (juce::Graphics& g)
{
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());
    const auto slotX = slotSideInset;
    const auto slotY = slotEndInset;
    const auto slotW = std::max (width - 2.0f * slotSideInset, 0.0f);
    const auto slotH = std::max (std::max (height - labelHeight, 0.0f) - 2.0f * slotEndInset, 0.0f);
    const juce::Rectangle<float> slot { slotX, slotY, slotW, slotH };

    g.setColour (Palette::controlFill);
    g.fillRoundedRectangle (slot, slotCorner);
    g.setColour (Palette::outline);
    g.drawRoundedRectangle (slot, slotCorner, 1.0f);

    g.setColour (Palette::track);
    for (int i = 1; i < numTickGaps; ++i)
    {
        const auto y = roundedRow (slotY + slotH * static_cast<float> (i) / numTickGaps);
        g.fillRect (juce::Rectangle<float> (slotX + tickInset, y, slotW - 2.0f * tickInset, 1.0f));
    }

    if (isBend)
    {
        g.setColour (Palette::dimText);
        g.fillRect (juce::Rectangle<float> (slotX + centreLineInset, roundedRow (slotY + slotH / 2.0f),
                                            slotW - 2.0f * centreLineInset, 1.0f));
    }

    // Brings both ranges back to 0 to 1, undoing the bend scaling. The slot is inset by 2 at each
    // end, so the thumb can sit slightly off the pointer: at height 116, y = 25 puts it at 26.
    const auto position = isBend ? (value + 1.0f) / 2.0f : value;
    const auto thumbY = slotY + slotH - position * slotH;
    g.setColour (Palette::accent);
    g.fillRoundedRectangle ({ slotX + thumbInset, thumbY - thumbHeight / 2.0f, slotW - 2.0f * thumbInset, thumbHeight }, 3.0f);

    g.setColour (Palette::dimText);
    g.setFont (juce::Font (10.0f, juce::Font::bold));
    g.drawText (label, juce::Rectangle<float> (0.0f, height - labelHeight, width, labelHeight),
                juce::Justification::centred, true);
}
