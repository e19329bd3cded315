#pragma once

#include "editor/CachedShape.h"
#include "editor/ComposedPart.h"
#include "editor/KeyLayers.h"
#include "editor/ScreenPixels.h"

#include <map>
#include <memory>
#include <optional>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

// The keyboard, with the page's own painting beneath it, as a picture in the
// screen's pixels. Every shape of every key is rasterised once per size and
// scale. The areas the keyboard asks to repaint are painted again in the
// picture, as a full paint would paint them: from the blends each pixel of an
// area takes from those shapes, gathered the first time the area is asked
// for, and only where a colour it takes has changed. The screen gets a copy of
// the picture.
class KeyboardPicture
{
public:
    // Paints `keyboard`, whose keys look as `looks` says, into `g` through the
    // picture. Returns false, having painted nothing, where the picture cannot
    // serve: nothing lies beneath a keyboard without a parent, and a screen that
    // adds a scale of its own would blur a copy.
    bool paint (juce::Graphics& g, const juce::Component& keyboard, const KeyLooks& looks);

    // An area of the keyboard (in its own coordinates) whose pixels the next
    // paint must paint again.
    void invalidate (juce::Rectangle<int> keyboardArea);

private:
    struct KeyPixels
    {
        std::optional<CachedShape> halo, face, highlight, outline;
        std::vector<CachedShape> details; // its label's glyphs or its sheen line, as the renderer fills them
        bool detailsAreShapes = false;    // or else they are painted as text and a rectangle
        std::optional<VerticalGradient> faceFill;
        juce::Rectangle<int> solid;       // pixels its opaque face covers whole, whatever lies beneath
        juce::Rectangle<int> detailArea;  // where its label or sheen line may paint
    };

    // A part the keys ask to repaint again and again, gathered once, with the
    // layers it was gathered from.
    struct Composed
    {
        std::optional<ComposedPart> part;
        std::vector<std::pair<int, KeyLayer>> layers;
    };
    using PartKey = std::tuple<int, int, int, int>;

    void make (const juce::Component& keyboard, juce::Rectangle<int> covered, const KeyLooks& looks);
    void makeShapes (float width, float height, float screenScale);
    void makeDetails (int note);
    void showChanges (const KeyLooks& looks);
    bool isKeySized (juce::Rectangle<int> part) const;
    const Composed& composedFor (juce::Rectangle<int> part);
    bool paintComposed (const Composed& composed, const KeyLooks& looks);
    juce::Rectangle<int> toPixels (juce::Rectangle<float> userArea) const;
    void compose (juce::Rectangle<int> part, const KeyLooks& looks);
    void restoreBeneath (juce::Rectangle<int> part);
    void fillLayer (const juce::Image::BitmapData& pixels, juce::Rectangle<int> part, int note, KeyLayer layer,
                    const KeyLook& look);
    bool fillsAsShapes (int note, KeyLayer layer, const KeyLook& look) const;
    const VerticalGradient& faceFillFor (int note, const LayerFill& fill);
    std::span<const CachedShape> shapesOf (int note, KeyLayer layer) const;

    juce::Image image;   // from the top-level component's origin, so painted as the screen paints
    juce::Image beneath; // the page's pixels in `area`
    std::unique_ptr<ScreenCanvas> canvas;
    juce::AffineTransform toScreen, keysToPixels;
    juce::Rectangle<int> size, covered;
    juce::Rectangle<int> area;     // the pixels the picture holds
    juce::Rectangle<int> keysArea; // the pixels the keys are painted within
    std::array<KeyPixels, keylayout::numKeys> keys;
    std::optional<keylayout::KeyGeometry> geometry;
    juce::RectangleList<int> changed;
    juce::RectangleList<int> uncovered; // of the area being painted, what no face covers whole
    std::map<PartKey, Composed> composedParts;
    KeyLooks composedLooks; // the looks every pixel of the picture was last painted for
    std::vector<LayerColour> colours; // of the part being painted, layer by layer
};
