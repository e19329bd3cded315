#pragma once

#include "editor/KeyLayout.h"

#include <array>

// The colours a key is painted with at its present glow: keys that look the
// same give the same pixels.
struct KeyLook
{
    juce::Colour top, bottom, halo, highlight, label;
    bool glowing = false;

    bool operator== (const KeyLook&) const = default;
    KeyLook withHalo (juce::Colour newHalo) const { auto look = *this; look.halo = newHalo; return look; }
};

KeyLook keyLookAt (int note, float glow);

using KeyLooks = std::array<KeyLook, keylayout::numKeys>;

// What the keyboard paints of each key, one layer at a time. Halos, faces,
// highlights and outlines are shapes filled with one colour or a vertical
// gradient; labels and sheen lines are painted as they are.
enum class KeyLayer { halo, face, highlight, outline, label, sheen };

constexpr bool isShape (KeyLayer layer)
{
    return layer != KeyLayer::label && layer != KeyLayer::sheen;
}

// Calls `visit (note, layer)` for every layer a key may paint, in the order
// they are painted: the halos, then the white keys, then the black keys over
// them.
template <typename Visit>
void forEachPossibleLayer (Visit&& visit)
{
    using namespace keylayout;
    for (int note = lowestNote; note <= highestNote; ++note)
        visit (note, KeyLayer::halo);

    for (const auto black : { false, true })
        for (int note = lowestNote; note <= highestNote; ++note)
        {
            if (isBlack (note) != black)
                continue;
            visit (note, KeyLayer::face);
            visit (note, KeyLayer::highlight);
            visit (note, KeyLayer::outline);
            if (! black && note % 12 == 0)
                visit (note, KeyLayer::label);
            if (black)
                visit (note, KeyLayer::sheen);
        }
}

// Only a glowing key shows its halo and highlight, and only a dark black key
// its sheen line.
inline bool isShown (KeyLayer layer, const KeyLook& look)
{
    switch (layer)
    {
        case KeyLayer::halo:
        case KeyLayer::highlight: return look.glowing;
        case KeyLayer::sheen:     return ! look.glowing;
        case KeyLayer::face:
        case KeyLayer::outline:
        case KeyLayer::label:     break;
    }
    return true;
}

// Calls `visit (note, layer)` for every layer painted at the keys' present
// looks, in painting order.
template <typename Visit>
void forEachLayer (const KeyLooks& looks, Visit&& visit)
{
    forEachPossibleLayer ([&] (int note, KeyLayer layer) {
        if (isShown (layer, looks[keylayout::keyIndex (note)]))
            visit (note, layer);
    });
}

// A shape's fill: `top` alone, or a vertical gradient from `top` at y = 0 to
// `bottom` at y = `gradientBottom`.
struct LayerFill
{
    juce::Colour top, bottom;
    float gradientBottom = 0.0f;

    bool isGradient() const { return gradientBottom > 0.0f; }
    juce::ColourGradient gradient() const;
};

LayerFill fillOf (const keylayout::KeyGeometry& keys, int note, KeyLayer layer, const KeyLook& look);

// The outline is stroked for the screen's scale, as the graphics context
// would stroke it itself.
juce::Path shapeOf (const keylayout::KeyGeometry& keys, int note, KeyLayer layer, float screenScale);

// The area a layer paints in, in the keyboard's coordinates.
juce::Rectangle<float> areaOf (const keylayout::KeyGeometry& keys, int note, KeyLayer layer);

// A C key's label laid out as the graphics context lays out its text.
juce::GlyphArrangement labelGlyphs (const keylayout::KeyGeometry& keys, int note);

// The renderer strengthens the coverage of light text; text of a dark colour
// is filled as its glyphs cover the pixels.
bool isFilledAsCovered (juce::Colour textColour);

// Paints a label or a sheen line.
void paintDetail (juce::Graphics& g, const keylayout::KeyGeometry& keys, int note, KeyLayer layer, const KeyLook& look);
