/*
 * Draws buttons, combo boxes, pop-up menus and knobs as flat rounded shapes. The constructor fills
 * the colour table that the inherited drawing code looks up, whereas the methods here take nearly
 * all their colours straight from `Palette`. Changing a table entry therefore does not restyle
 * what they paint, except for the text of an enabled button that is not toggled on. No method
 * keeps state between calls.
 */
#include "editor/VelorinLookAndFeel.h"

#include "editor/Palette.h"

#include <cmath>

namespace
{
// The top byte is the alpha: the same colour at about 15% here and 25% for the selection.
const juce::Colour accentWash { 0x26e8a33du };
const juce::Colour accentSelection { 0x40e8a33du };

constexpr float cornerRadius = 5.0f;
constexpr float menuCornerRadius = 6.0f;
constexpr float disabledTextAlpha = 0.6f;
constexpr float disabledArrowAlpha = 0.5f;
constexpr float favoriteButtonFontHeight = 16.0f;
constexpr float buttonFontHeight = 12.0f;
constexpr float listFontHeight = 12.0f;
constexpr float labelFontHeight = 11.0f;
constexpr float arcThickness = 2.5f;
// At or below this position the value arc is left out, so a knob at its minimum shows only its
// track.
constexpr float minimumVisibleProportion = 0.001f;

// Moving in by d on every side never yields a negative size, so zero-sized
// widgets still draw without complaint.
juce::Rectangle<float> reducedNonNegative (juce::Rectangle<float> area, float d)
{
    // An area 6 wide reduced by 4 gets width 0, not -2; its origin still moves in by 4.
    return { area.getX() + d, area.getY() + d,
             juce::jmax (area.getWidth() - 2.0f * d, 0.0f),
             juce::jmax (area.getHeight() - 2.0f * d, 0.0f) };
}

// A one-pixel stroke is centred on its path, so the half-pixel inset keeps it inside the bounds
// and on whole pixels: 100 x 24 becomes 99 x 23 at (0.5, 0.5).
juce::Rectangle<float> halfPixelInset (int width, int height)
{
    return reducedNonNegative ({ 0.0f, 0.0f, static_cast<float> (width), static_cast<float> (height) }, 0.5f);
}

// Angles are in radians, clockwise from twelve o'clock, as the framework's rotary sliders give
// them.
void strokeArc (juce::Graphics& g, float cx, float cy, float radius, float fromAngle, float toAngle, juce::Colour colour)
{
    juce::Path arc;
    arc.addCentredArc (cx, cy, radius, radius, 0.0f, fromAngle, toAngle, true);
    g.setColour (colour);
    g.strokePath (arc, juce::PathStrokeType (arcThickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

juce::Font plainFont (float height)
{
    return juce::Font (height, juce::Font::plain);
}
} // namespace

VelorinLookAndFeel::VelorinLookAndFeel()
{
    setColour (juce::Slider::textBoxTextColourId, Palette::valueText);
    // Transparent, so the page behind a slider's value shows through.
    setColour (juce::Slider::textBoxBackgroundColourId, juce::Colours::transparentBlack);
    setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    setColour (juce::Slider::textBoxHighlightColourId, accentSelection);
    setColour (juce::TextButton::textColourOffId, Palette::text);
    setColour (juce::TextButton::textColourOnId, Palette::accent);
    setColour (juce::ComboBox::textColourId, Palette::text);
    setColour (juce::ComboBox::backgroundColourId, Palette::controlFill);
    setColour (juce::ComboBox::outlineColourId, Palette::outline);
    setColour (juce::ComboBox::arrowColourId, Palette::dimText);
    setColour (juce::ComboBox::buttonColourId, Palette::controlFill);
    setColour (juce::PopupMenu::backgroundColourId, Palette::recessedFill);
    setColour (juce::PopupMenu::textColourId, Palette::text);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, accentWash);
    setColour (juce::PopupMenu::highlightedTextColourId, Palette::brightText);
}

VelorinLookAndFeel::~VelorinLookAndFeel() = default;

// The states are ranked: disabled wins over toggled on, then pressed, then hovered. Pressing or
// hovering changes only the fill, and a button that is toggled on looks the same while pressed.
// The colour passed in is ignored.
void VelorinLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto area = reducedNonNegative (button.getLocalBounds().toFloat(), 0.5f);

    auto fill = Palette::controlFill;
    auto edge = Palette::outline;

    if (! button.isEnabled())
    {
        fill = Palette::recessedFill;
        edge = Palette::mutedOutline;
    }
    else if (button.getToggleState())
    {
        fill = accentWash;
        edge = Palette::accent;
    }
    else if (shouldDrawButtonAsDown)
    {
        fill = Palette::buttonDown;
    }
    else if (shouldDrawButtonAsHighlighted)
    {
        fill = Palette::buttonOver;
    }

    g.setColour (fill);
    g.fillRoundedRectangle (area, cornerRadius);
    g.setColour (edge);
    g.drawRoundedRectangle (area, cornerRadius, 1.0f);
}

juce::Font VelorinLookAndFeel::getTextButtonFont (juce::TextButton& button, int)
{
    // The larger font is chosen by component name, so the button must keep exactly this name to
    // get it.
    return plainFont (button.getName() == "favoriteButton" ? favoriteButtonFontHeight : buttonFontHeight);
}

void VelorinLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setFont (getTextButtonFont (button, button.getHeight()));

    if (! button.isEnabled())
        g.setColour (Palette::dimText.withAlpha (disabledTextAlpha));
    else if (button.getToggleState())
        g.setColour (Palette::accent);
    else
        g.setColour (button.findColour (juce::TextButton::textColourOffId, false));

    g.drawText (button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, false);
}

void VelorinLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    // The fill covers the full bounds, while the outline needs the half-pixel inset to stay inside
    // them.
    const juce::Rectangle<float> whole { 0.0f, 0.0f, static_cast<float> (width), static_cast<float> (height) };
    g.setColour (Palette::recessedFill);
    g.fillRoundedRectangle (whole, menuCornerRadius);
    g.setColour (Palette::outline);
    g.drawRoundedRectangle (halfPixelInset (width, height), menuCornerRadius, 1.0f);
}

juce::Font VelorinLookAndFeel::getPopupMenuFont()
{
    return plainFont (listFontHeight);
}

void VelorinLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool,
                                       int, int, int, int, juce::ComboBox& box)
{
    const auto enabled = box.isEnabled();
    const auto area = halfPixelInset (width, height);

    g.setColour (enabled ? Palette::controlFill : Palette::recessedFill);
    g.fillRoundedRectangle (area, cornerRadius);
    g.setColour (Palette::outline);
    g.drawRoundedRectangle (area, cornerRadius, 1.0f);

    const auto w = static_cast<float> (width);
    const auto midY = static_cast<float> (height) / 2.0f;
    juce::Path arrow;
    // The arrow is placed from the right edge and ignores the button rectangle passed in. In a box
    // of 100 x 24 its corners are (82, 10.5), (90, 10.5) and (86, 14.5).
    arrow.addTriangle (w - 18.0f, midY - 1.5f, w - 10.0f, midY - 1.5f, w - 14.0f, midY + 2.5f);
    g.setColour (enabled ? Palette::dimText : Palette::dimText.withAlpha (disabledArrowAlpha));
    g.fillPath (arrow);
}

juce::Font VelorinLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    // Shares the menu's font, so the text in the box matches the list it opens.
    return getPopupMenuFont();
}

juce::Font VelorinLookAndFeel::getLabelFont (juce::Label&)
{
    // The label is not consulted, so a font set on it has no effect on this result.
    return plainFont (labelFontHeight);
}

void VelorinLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    const auto area = reducedNonNegative (juce::Rectangle<int> (x, y, width, height).toFloat(), 4.0f);
    const auto radius = juce::jmin (area.getWidth(), area.getHeight()) / 2.0f;
    const auto cx = area.getCentreX();
    const auto cy = area.getCentreY();
    // `sliderPos` runs from 0 to 1 between the two end angles. With ends at 1.25 pi and 2.75 pi,
    // 0.5 gives 2 pi, which points straight up.
    const auto toAngle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);
    // Half the arc's thickness is 1.25, so moving in by 1.5 keeps the whole stroke within the
    // radius.
    const auto arcRadius = radius - 1.5f;

    strokeArc (g, cx, cy, arcRadius, rotaryStartAngle, rotaryEndAngle, Palette::track);

    // A disabled knob loses its value arc but keeps its pointer, so its setting can still be read.
    if (slider.isEnabled() && sliderPos > minimumVisibleProportion)
        strokeArc (g, cx, cy, arcRadius, rotaryStartAngle, toAngle, Palette::accent);

    // The body leaves a ring free for the arc. In an area of 56 x 56 the radius is 24, the arc
    // runs at 22.5, the body has radius 16 and the pointer is 12 long.
    const auto r = radius - 8.0f;
    const juce::Rectangle<float> body { cx - r, cy - r, 2.0f * r, 2.0f * r };
    g.setGradientFill (juce::ColourGradient (Palette::knobTop, cx, cy - r, Palette::knobBottom, cx, cy + r, false));
    g.fillEllipse (body);
    g.setColour (Palette::knobOutline);
    g.drawEllipse (body, 1.0f);

    const auto length = r - 4.0f;
    g.setColour (Palette::knobPointer);
    // Angle 0 points up, so the sine gives x and the cosine gives y, subtracted because y grows
    // downwards.
    g.drawLine (cx, cy, cx + std::sin (toAngle) * length, cy - std::cos (toAngle) * length, 2.0f);
}
