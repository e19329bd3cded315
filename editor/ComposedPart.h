#pragma once

#include "editor/CachedShape.h"

#include <cstdint>
#include <optional>
#include <vector>

// One of the layers painted in a part of a picture, in painting order: a
// shape filled with one colour or with a vertical gradient.
struct PartLayer
{
    const CachedShape* shape = nullptr;
    const VerticalGradient* gradient = nullptr; // none for a shape of one colour
    bool opaque = false;                        // its colours are opaque, so it hides what lies beneath it
};

// How a layer is painted at present.
struct LayerColour
{
    bool shown = false;
    bool changed = true;                    // since the part's pixels were last painted
    juce::PixelARGB colour;                 // a shape's one colour
    const juce::PixelARGB* table = nullptr; // a gradient's lookup table
};

// A part of a picture as the series of blends each of its pixels takes from
// the layers above it. Along a row, pixels that take the same blends make one
// span; a span that starts with an opaque layer over the whole pixel gets one
// colour, worked out once. Each blend is the very operation the framework's
// fillers use, so the pixels come out as a paint of the layers would give.
class ComposedPart
{
public:
    // Gathers what each pixel of `part` takes from `layers`, over `beneath`,
    // the pixels under every layer, whose first pixel lies at `beneathOrigin`
    // of the picture. Gives nothing where that cannot stand for painting the
    // layers: a gradient that is not vertical, or too many layers.
    static std::optional<ComposedPart> make (juce::Rectangle<int> part, const std::vector<PartLayer>& layers,
                                             const juce::Image::BitmapData& beneath, juce::Point<int> beneathOrigin);

    // Paints the part into `picture`, where it was painted before: only the
    // pixels that a changed layer paints are painted again. Opaque layers
    // must be given opaque colours.
    void paint (const juce::Image::BitmapData& picture, const std::vector<LayerColour>& colours) const;

    static constexpr size_t mostLayers = 255;

private:
    enum Blend : std::uint8_t { withCoverage, whole, shaded };
    struct Step
    {
        std::uint8_t layer;
        Blend blend;
        std::uint8_t alpha;
        bool operator== (const Step&) const = default;
    };
    // Spans follow each other along a row, and their steps in `steps`; a row
    // ends with a span of no width.
    struct Span
    {
        std::uint16_t width;
        std::uint8_t numSteps;
        bool onBeneath; // no opaque layer covers it whole
    };

    class Gatherer;

    // Everything a paint reads lies in the order it is read: the pixels are
    // few and scattered over a picture much bigger than the caches.
    juce::Rectangle<int> area;
    std::vector<Span> spans;
    std::vector<Step> steps;
    std::vector<juce::PixelARGB> beneathPixels; // of the spans on what lies beneath, in order
    std::vector<std::uint8_t> gradientLayers;   // the layers filled with gradients
    std::vector<std::uint8_t> rowEntries;       // per row and gradient layer, the entry of its table
};
