#include "editor/CachedShape.h"

#include <algorithm>

namespace
{
// Passes on only what falls inside `area`. The table's coverage of a pixel
// depends only on the edges within that pixel, so cutting the runs at the
// area's edges leaves every pixel inside as it was.
template <typename Renderer>
class ClippedTo
{
public:
    ClippedTo (Renderer& rendererToUse, juce::Rectangle<int> areaToUse) : renderer (rendererToUse), area (areaToUse) {}

    void setEdgeTableYPos (int y)
    {
        rowInside = y >= area.getY() && y < area.getBottom();
        if (rowInside)
            renderer.setEdgeTableYPos (y);
    }

    void handleEdgeTablePixel (int x, int alphaLevel)
    {
        if (rowInside && x >= area.getX() && x < area.getRight())
            renderer.handleEdgeTablePixel (x, alphaLevel);
    }

    void handleEdgeTablePixelFull (int x)
    {
        if (rowInside && x >= area.getX() && x < area.getRight())
            renderer.handleEdgeTablePixelFull (x);
    }

    void handleEdgeTableLine (int x, int width, int alphaLevel)
    {
        if (clip (x, width))
            renderer.handleEdgeTableLine (x, width, alphaLevel);
    }

    void handleEdgeTableLineFull (int x, int width)
    {
        if (clip (x, width))
            renderer.handleEdgeTableLineFull (x, width);
    }

private:
    bool clip (int& x, int& width) const
    {
        if (! rowInside)
            return false;
        const auto left = std::max (x, area.getX());
        const auto right = std::min (x + width, area.getRight());
        x = left;
        width = right - left;
        return width > 0;
    }

    Renderer& renderer;
    const juce::Rectangle<int> area;
    bool rowInside = false;
};

// A vertical gradient gives every pixel of a row the same colour, so a row is
// filled as with a solid colour, every pixel with the very operation the
// framework's gradient filler uses; only an opaque colour over a whole run is
// stored rather than blended, which gives the same pixels.
class GradientRows
{
public:
    GradientRows (const juce::Image::BitmapData& pixels, const VerticalGradient& gradient)
        : destData (pixels),
          rows (gradient.gradient(), gradient.transform(), gradient.lookupTable(), gradient.numEntries() - 1)
    {
    }

    bool isVertical() const { return rows.vertical; }

    void setEdgeTableYPos (int y)
    {
        line = reinterpret_cast<juce::PixelRGB*> (destData.getLinePointer (y));
        rows.setY (y);
        colour = rows.getPixel (0);
    }

    void handleEdgeTablePixel (int x, int alphaLevel) const { line[x].blend (colour, static_cast<juce::uint32> (alphaLevel)); }
    void handleEdgeTablePixelFull (int x) const { line[x].blend (colour); }

    void handleEdgeTableLine (int x, int width, int alphaLevel) const
    {
        if (alphaLevel >= 0xff)
            return handleEdgeTableLineFull (x, width);
        for (auto* pixel = line + x; pixel != line + x + width; ++pixel)
            pixel->blend (colour, static_cast<juce::uint32> (alphaLevel));
    }

    void handleEdgeTableLineFull (int x, int width) const
    {
        const auto opaque = colour.getAlpha() == 0xff;
        for (auto* pixel = line + x; pixel != line + x + width; ++pixel)
        {
            if (opaque)
                pixel->set (colour);
            else
                pixel->blend (colour);
        }
    }

private:
    const juce::Image::BitmapData& destData;
    juce::RenderingHelpers::GradientPixelIterators::Linear rows;
    juce::PixelRGB* line = nullptr;
    juce::PixelARGB colour;
};

constexpr int bandRows = 16;
} // namespace

template <typename Renderer>
void CachedShape::iterateWithin (juce::Rectangle<int> area, Renderer& renderer) const
{
    ClippedTo<Renderer> clipped (renderer, area);
    for (const auto& band : bands)
        if (band.bounds.intersects (area))
            band.table.iterate (clipped);
}

VerticalGradient::VerticalGradient (float bottom, const juce::AffineTransform& toPixels)
    : fill (juce::Colours::black, 0.0f, 0.0f, juce::Colours::white, 0.0f, bottom, false),
      // Pixel centres, as the renderer offsets every gradient.
      pixelTransform (toPixels.translated (-0.5f, -0.5f))
{
    identity = pixelTransform.isOnlyTranslation();
    if (identity)
    {
        fill.point1.applyTransform (pixelTransform);
        fill.point2.applyTransform (pixelTransform);
        pixelTransform = {};
    }
    juce::HeapBlock<juce::PixelARGB> sized;
    entries = std::min (fill.createLookupTable (pixelTransform, sized), static_cast<int> (table.size()));
}

void VerticalGradient::setColours (juce::Colour top, juce::Colour bottomColour)
{
    if (filled && fill.getColour (0) == top && fill.getColour (1) == bottomColour)
        return;
    filled = true;
    fill.setColour (0, top);
    fill.setColour (1, bottomColour);
    fill.createLookupTable (table.data(), entries);
}

CachedShape::CachedShape (const juce::Path& shape, const juce::AffineTransform& toPixels, juce::Rectangle<int> clip)
{
    // Rasterised within its own bounds and a pixel more, never past the clip,
    // so that no edge is moved onto the table's border unless the clip's
    // own border moves it there too.
    const auto container = shape.getBoundsTransformed (toPixels).getSmallestIntegerContainer();
    if (shape.isEmpty() || ! container.intersects (clip))
        return;
    covered = container.getIntersection (clip);
    const auto bounds = container.expanded (1).getIntersection (clip);
    // A band's table is the whole shape's within the band's rows: the
    // rasteriser steps each edge from row boundary to row boundary, so a row
    // gets the same edges whatever rows the table starts with.
    for (int top = bounds.getY(); top < bounds.getBottom(); top += bandRows)
    {
        const auto rows = bounds.withY (top).withHeight (std::min (bandRows, bounds.getBottom() - top));
        Band band { rows, juce::EdgeTable (rows, shape, toPixels) };
        band.table.optimiseTable();
        bands.push_back (std::move (band));
    }
}

void CachedShape::fill (const juce::Image::BitmapData& pixels, juce::Rectangle<int> area, juce::Colour colour) const
{
    juce::RenderingHelpers::EdgeTableFillers::SolidColour<juce::PixelRGB, false> renderer (pixels, colour.getPixelARGB());
    iterateWithin (area, renderer);
}

void CachedShape::fill (const juce::Image::BitmapData& pixels, juce::Rectangle<int> area,
                        const VerticalGradient& gradient) const
{
    jassert (pixels.pixelStride == static_cast<int> (sizeof (juce::PixelRGB)));
    if (GradientRows rows (pixels, gradient); rows.isVertical())
        return iterateWithin (area, rows);

    juce::RenderingHelpers::EdgeTableFillers::Gradient<juce::PixelRGB, juce::RenderingHelpers::GradientPixelIterators::Linear>
        renderer (pixels, gradient.gradient(), gradient.transform(), gradient.lookupTable(), gradient.numEntries());
    iterateWithin (area, renderer);
}
