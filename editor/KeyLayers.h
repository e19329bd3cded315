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

// Calls `visit (note, layer)` for every layer in the order they are painted:
// the halos of the glowing keys, then the white keys, then the black keys over
// them.
template <typename Visit>
void forEachLayer (const KeyLooks& looks, Visit&& visit)
{
    using namespace keylayout;
    for (int note = lowestNote; note <= highestNote; ++note)
        if (looks[keyIndex (note)].glowing)
            visit (note, KeyLayer::halo);

    for (const auto black : { false, true })
        for (int note = lowestNote; note <= highestNote; ++note)
        {
            if (isBlack (note) != black)
                continue;
            const auto glowing = looks[keyIndex (note)].glowing;
            visit (note, KeyLayer::face);
            if (glowing)
                visit (note, KeyLayer::highlight);
            visit (note, KeyLayer::outline);
            if (! black && note % 12 == 0)
                visit (note, KeyLayer::label);
            if (black && ! glowing)
                visit (note, KeyLayer::sheen);
        }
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

// Paints a label or a sheen line.
void paintDetail (juce::Graphics& g, const keylayout::KeyGeometry& keys, int note, KeyLayer layer, const KeyLook& look);
