/*
 * Describes a piano key as separate layers, so that each can be painted or cached by itself.
 * `keyLookAt` turns a glow into colours, and `fillOf` picks from them the fill of one layer. The
 * geometry comes apart from the colours: `shapeOf` gives paths for the halo, face, highlight and
 * outline, while the label and sheen go through `paintDetail`, or `labelGlyphs` for the text.
 * Nothing is kept between calls, so equal arguments give equal results.
 */
#include "editor/KeyLayers.h"

#include "editor/Palette.h"

#include <algorithm>

using namespace keylayout;

namespace
{
// At or below this glow the halo and highlight are fully transparent, though the face is still
// tinted.
constexpr float visibleGlow = 0.01f;
const juce::Colour cLabelColour { 0xff55555fu };

// The lower part of a lit key catches a soft white highlight.
struct Highlight
{
    float inset, topShare, corner;
};
constexpr Highlight whiteHighlight { 3.0f, 0.62f, keyCorner };
constexpr Highlight blackHighlight { 2.5f, 0.66f, 2.5f };

// For a white key 20 wide and 100 high this starts 62 down and is 14 wide and 35 high, leaving 3
// free at the sides and bottom. Keys too small for the insets get an empty area, never a negative
// size.
juce::Rectangle<float> highlightArea (juce::Rectangle<float> key, const Highlight& highlight)
{
    const auto top = key.getHeight() * highlight.topShare;
    return { key.getX() + highlight.inset, key.getY() + top,
             std::max (key.getWidth() - 2.0f * highlight.inset, 0.0f),
             std::max (key.getHeight() - top - highlight.inset, 0.0f) };
}

const Highlight& highlightOf (int note)
{
    return isBlack (note) ? blackHighlight : whiteHighlight;
}

// Ends 2 units above the bottom of the key.
juce::Rectangle<float> labelArea (const KeyGeometry& keys, int note)
{
    const auto key = keys.whiteKey (note);
    return { key.getX(), keys.height - 16.0f, key.getWidth(), 14.0f };
}

juce::Font labelFont()
{
    return juce::Font (10.0f, juce::Font::bold);
}

// Note 60 gives "C4" and note 0 gives "C-1". The letter is fixed, so the text is right only for
// notes that are a C.
juce::String labelText (int note)
{
    return "C" + juce::String (note / 12 - 1);
}

juce::Rectangle<float> sheenArea (const KeyGeometry& keys, int note)
{
    const auto key = keys.blackKey (note);
    return { key.getX() + 2.0f, 2.0f, key.getWidth() - 4.0f, 2.0f };
}
} // namespace

// Expects a glow from 0 to 1. At 0 the face has its resting colours; at 1 a black key's top has
// gone 85% of the way to the accent, and a white key's 55%. Only white keys get a label colour
// here.
KeyLook keyLookAt (int note, float glow)
{
    KeyLook look;
    look.glowing = glow > visibleGlow;
    if (isBlack (note))
    {
        look.top = Palette::blackKeyTop.interpolatedWith (Palette::accent, 0.85f * glow);
        look.bottom = Palette::blackKeyBottom.interpolatedWith (Palette::accent, 0.65f * glow);
        look.highlight = look.glowing ? juce::Colours::white.withAlpha (0.3f * glow) : juce::Colour();
    }
    else
    {
        look.top = Palette::whiteKeyTop.interpolatedWith (Palette::accent, 0.55f * glow);
        look.bottom = Palette::whiteKeyBottom.interpolatedWith (Palette::accent, 0.95f * glow);
        look.highlight = look.glowing ? juce::Colours::white.withAlpha (0.35f * glow) : juce::Colour();
        look.label = cLabelColour.interpolatedWith (Palette::background, glow);
    }
    look.halo = look.glowing ? Palette::accent.withAlpha (0.16f * glow) : juce::Colour();
    return look;
}

// Both points have x = 0, so the colours change only with y. It is of use for the face alone:
// solid fills have `gradientBottom` at 0, where the two points coincide.
juce::ColourGradient LayerFill::gradient() const
{
    return juce::ColourGradient (top, 0.0f, 0.0f, bottom, 0.0f, gradientBottom, false);
}

LayerFill fillOf (const KeyGeometry& keys, int note, KeyLayer layer, const KeyLook& look)
{
    // Both ends get the same colour, so a caller can take `top` as the colour of a solid layer, as
    // `paintDetail` does.
    const auto solid = [] (juce::Colour colour) { return LayerFill { colour, colour, 0.0f }; };
    switch (layer)
    {
        case KeyLayer::halo:      return solid (look.halo);
        // The gradient runs from the top of the keyboard to the key's own lower end, so a black
        // key goes through all its colours within its shorter length.
        case KeyLayer::face:      return { look.top, look.bottom, isBlack (note) ? keys.blackH : keys.height };
        case KeyLayer::highlight: return solid (look.highlight);
        case KeyLayer::outline:   return solid (isBlack (note) ? Palette::background : Palette::mutedOutline);
        case KeyLayer::label:     return solid (look.label);
        case KeyLayer::sheen:     return solid (Palette::modulator.withAlpha (0.35f));
    }
    return {};
}

// The path is empty for the label and sheen, which are text and a plain rectangle.
juce::Path shapeOf (const KeyGeometry& keys, int note, KeyLayer layer, float screenScale)
{
    juce::Path shape;
    switch (layer)
    {
        case KeyLayer::halo:
            shape.addEllipse (keys.halo (note));
            break;
        case KeyLayer::face:
            shape.addRoundedRectangle (keys.key (note), keyCorner);
            break;
        case KeyLayer::highlight:
            shape.addRoundedRectangle (highlightArea (keys.key (note), highlightOf (note)), highlightOf (note).corner);
            break;
        case KeyLayer::outline:
        {
            // The stroke is centred on the edge of the face, so half a unit of it lies outside the
            // key. `screenScale` makes the curves finer for a larger display and leaves the line's
            // width alone.
            juce::Path face;
            face.addRoundedRectangle (keys.key (note), keyCorner);
            juce::PathStrokeType (1.0f).createStrokedPath (shape, face, {}, screenScale);
            break;
        }
        case KeyLayer::label:
        case KeyLayer::sheen:
            break;
    }
    return shape;
}

// Face, highlight and outline share one area, so a change to one of them covers the others too.
juce::Rectangle<float> areaOf (const KeyGeometry& keys, int note, KeyLayer layer)
{
    switch (layer)
    {
        case KeyLayer::halo:  return keys.halo (note);
        case KeyLayer::label: return labelArea (keys, note);
        case KeyLayer::sheen: return sheenArea (keys, note);
        case KeyLayer::face:
        case KeyLayer::highlight:
        case KeyLayer::outline:
            break;
    }
    return keys.keyOutline (note);
}

// Draws only the sheen and label; for other layers it sets the colour and paints nothing.
void paintDetail (juce::Graphics& g, const KeyGeometry& keys, int note, KeyLayer layer, const KeyLook& look)
{
    g.setColour (fillOf (keys, note, layer, look).top);
    if (layer == KeyLayer::sheen)
    {
        g.fillRect (sheenArea (keys, note));
    }
    else if (layer == KeyLayer::label)
    {
        g.setFont (labelFont());
        g.drawText (labelText (note), labelArea (keys, note), juce::Justification::centred, true);
    }
}

// Lays the text out at the origin and then moves it into the label's area, as `drawText` does.
// Font, text and area come from the helpers `paintDetail` uses, so both put the label in the same
// place.
juce::GlyphArrangement labelGlyphs (const KeyGeometry& keys, int note)
{
    const auto area = labelArea (keys, note);
    juce::GlyphArrangement glyphs;
    glyphs.addCurtailedLineOfText (labelFont(), labelText (note), 0.0f, 0.0f, area.getWidth(), true);
    glyphs.justifyGlyphs (0, glyphs.getNumGlyphs(), area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                          juce::Justification::centred);
    return glyphs;
}

// Brightness is the largest of red, green and blue, and alpha plays no part. The resting label
// colour has 0x5f, or 95 / 255 = 0.37, and gives true; white gives false.
bool isFilledAsCovered (juce::Colour textColour)
{
    return textColour.getBrightness() - 0.5f <= 0.0f;
}
