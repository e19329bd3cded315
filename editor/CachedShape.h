#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

// A vertical gradient fill as the framework's software renderer sets it up
// for a shape, kept for a fixed geometry so that only its colours change.
class VerticalGradient
{
public:
    // From y = 0 to y = `bottom` in user space, transformed to the pixels by `toPixels`.
    VerticalGradient (float bottom, const juce::AffineTransform& toPixels);

    // Fills the lookup table for new colours, unless it holds them already;
    // nothing is allocated.
    void setColours (juce::Colour top, juce::Colour bottomColour);

    const juce::ColourGradient& gradient() const { return fill; }
    const juce::AffineTransform& transform() const { return pixelTransform; }
    bool isIdentity() const { return identity; }
    const juce::PixelARGB* lookupTable() const { return table.data(); }
    int numEntries() const { return entries; }

    // Whether every pixel of a row takes one colour, and which entry of the
    // table the renderer gives the pixels of row `y` then.
    bool isVertical() const;
    int entryOfRow (int y) const;

private:
    juce::ColourGradient fill;
    juce::AffineTransform pixelTransform;
    bool identity = false;
    int entries = 0;
    bool filled = false;
    std::array<juce::PixelARGB, 256> table {};
};

// A shape rasterised once, with the transform and clip bounds the screen's
// renderer would rasterise it with, and filled with new colours into any part
// of an ARGB picture. The renderer's walk over the shape's edge table is kept
// as the runs of pixels it hands to a filler, row by row; a fill hands the
// runs within its part to the filler again, so each pixel of the part gets
// exactly what filling the whole shape gives it.
class CachedShape
{
public:
    CachedShape (const juce::Path& shape, const juce::AffineTransform& toPixels, juce::Rectangle<int> clip);
    // An edge table in pixels, as a glyph is filled.
    explicit CachedShape (const juce::EdgeTable& table);
    // A rectangle in pixels, as the renderer fills one with a solid colour
    // within a clip that holds it.
    explicit CachedShape (juce::Rectangle<float> pixelArea);

    bool touches (juce::Rectangle<int> area) const { return covered.intersects (area); }

    void fill (const juce::Image::BitmapData& pixels, juce::Rectangle<int> area, juce::Colour colour) const;
    void fill (const juce::Image::BitmapData& pixels, juce::Rectangle<int> area, const VerticalGradient& gradient) const;

    // One call of the edge table's walk: a pixel or a run of pixels, at some
    // coverage or at full coverage.
    struct Run
    {
        enum Kind : std::uint8_t { pixel, fullPixel, line, fullLine };
        std::int32_t x;
        std::int16_t width;
        std::uint8_t alpha;
        Kind kind;
    };

    // Hands the runs within `area` to `renderer` as the edge table's walk
    // would: setEdgeTableYPos for every row that holds any, then one call per run.
    template <typename Renderer>
    void replay (juce::Rectangle<int> area, Renderer& renderer) const;

private:
    std::vector<Run> runs;
    std::vector<std::uint32_t> rowStarts; // where each row's runs begin in `runs`, one more at the end
    juce::Rectangle<int> covered;         // the pixels it can colour
};

// A run that crosses the area's edge is cut there: a filler treats every
// pixel of a run alike, so the pixels inside get what the whole run gives them.
template <typename Renderer>
void CachedShape::replay (juce::Rectangle<int> area, Renderer& renderer) const
{
    const auto rows = area.getIntersection (covered);
    const auto left = rows.getX(), right = rows.getRight();
    for (int y = rows.getY(); y < rows.getBottom(); ++y)
    {
        const auto row = static_cast<size_t> (y - covered.getY());
        const auto* run = runs.data() + rowStarts[row];
        const auto* end = runs.data() + rowStarts[row + 1];
        if (run == end)
            continue;
        renderer.setEdgeTableYPos (y);
        for (; run != end; ++run)
        {
            const auto x = std::max (run->x, left);
            const auto width = std::min (run->x + run->width, right) - x;
            if (width <= 0)
                continue;
            switch (run->kind)
            {
                case Run::pixel:     renderer.handleEdgeTablePixel (x, run->alpha); break;
                case Run::fullPixel: renderer.handleEdgeTablePixelFull (x); break;
                case Run::line:      renderer.handleEdgeTableLine (x, width, run->alpha); break;
                case Run::fullLine:  renderer.handleEdgeTableLineFull (x, width); break;
            }
        }
    }
}
