#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>
#include <vector>

// Helpers for pictures kept in the screen's own pixels: painted with exactly
// the transform the screen would use, so that copying them gives the pixels a
// direct paint would.

// The transform from a component's coordinates to its parent's, and to its
// top-level component's, which the screen shows unscaled.
juce::AffineTransform transformToParent (const juce::Component& component);
juce::AffineTransform transformToTopLevel (const juce::Component& component);

// A scale the screen adds on top of the components' own transforms (a
// high-density display, a scaled snapshot) would blur a copied picture.
bool screenAddsNoScale (juce::Graphics& g, const juce::AffineTransform& toScreen);

// The whole pixels inside an area given in pixels.
juce::Rectangle<int> wholePixelsInside (juce::Rectangle<float> area);

// Takes `g`, set up to paint the top-level component, into `component`'s
// coordinates and clip, the way the framework nests its components' painting;
// `enterChild` takes it one level, from a parent into its child.
void enterComponent (juce::Graphics& g, const juce::Component& component);
void enterChild (juce::Graphics& g, const juce::Component& child);

// Copies a picture whose first pixel lies at `pictureOrigin` of the top-level
// component into the area of `owner` that `g` repaints. An image fill lands on
// whole pixels and is copied rectangle by rectangle of that area; drawing the
// image would first build an edge table of its whole size.
void copyPicture (juce::Graphics& g, const juce::Image& picture, juce::Point<int> pictureOrigin,
                  const juce::AffineTransform& ownerToScreen, const juce::Component& owner);

// The framework's own software renderer, which also tells where it paints in
// its image's pixels and lets a painter clip in those pixels.
class ScreenCanvas : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    explicit ScreenCanvas (const juce::Image& image) : LowLevelGraphicsSoftwareRenderer (image) {}

    // What a shape filled now is transformed by.
    juce::AffineTransform pixelTransform() const { return stack->transform.getTransformWith ({}); }
    // The bounds a shape filled now is rasterised within.
    juce::Rectangle<int> pixelClip() const;
    bool clipToPixels (juce::Rectangle<int> area);

    // A glyph as the renderer fills it through its glyph cache: the edge
    // table the cache makes, placed where the glyph is drawn (none for a glyph
    // with no outline). Not `cached` where the renderer would fill the glyph's
    // outline itself (a rotated transform).
    struct GlyphFill
    {
        bool cached = false;
        std::unique_ptr<juce::EdgeTable> table;
    };

    // While given a list, the canvas fills no glyphs but keeps them there.
    void keepGlyphs (std::vector<GlyphFill>* list) { keptGlyphs = list; }
    void drawGlyph (int glyphNumber, const juce::AffineTransform& t) override;
    // Where a rectangle filled now with a solid colour lies in pixels; nothing
    // where the renderer would fill it as a path (a rotated transform).
    std::optional<juce::Rectangle<float>> filledRectangle (juce::Rectangle<float> area) const;

    // Copies the pixels of a picture (as copyPicture places it) that the area
    // `renderer` repaints covers whole, straight into the renderer's image, and
    // takes them out of its clip. Only where the renderer shifts the picture by
    // whole pixels, clips to rectangles and both images hold plain colours;
    // otherwise it copies nothing.
    static void copyWholePixels (juce::LowLevelGraphicsSoftwareRenderer& renderer, const juce::Image& picture,
                                 juce::Point<int> pictureOrigin, const juce::AffineTransform& ownerToScreen,
                                 juce::Rectangle<int> ownerBounds);

private:
    GlyphFill glyphFill (int glyph, const juce::AffineTransform& t) const;

    std::vector<GlyphFill>* keptGlyphs = nullptr;
};
