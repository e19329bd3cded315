#include "editor/CachedShape.h"

#include <algorithm>

namespace
{
// Keeps the calls an edge table's walk makes, row by row.
class RunRecorder
{
public:
    RunRecorder (std::vector<CachedShape::Run>& runsToFill, std::vector<std::uint32_t>& rowStartsToFill, int firstRowToUse)
        : runs (runsToFill), rowStarts (rowStartsToFill), firstRow (firstRowToUse)
    {
    }

    // The table keeps a spare row above the shape, which never holds a run.
    void setEdgeTableYPos (int y)
    {
        inShape = y >= firstRow;
        if (inShape)
            startRowsUpTo (y);
    }

    // Rows the walk skipped have no runs.
    void startRowsUpTo (int y)
    {
        while (static_cast<int> (rowStarts.size()) <= y - firstRow)
            rowStarts.push_back (static_cast<std::uint32_t> (runs.size()));
    }

    void handleEdgeTablePixel (int x, int alphaLevel) { add (x, 1, alphaLevel, CachedShape::Run::pixel); }
    void handleEdgeTablePixelFull (int x) { add (x, 1, 255, CachedShape::Run::fullPixel); }
    void handleEdgeTableLine (int x, int width, int alphaLevel) { add (x, width, alphaLevel, CachedShape::Run::line); }
    void handleEdgeTableLineFull (int x, int width) { add (x, width, 255, CachedShape::Run::fullLine); }

    // A rectangle's rows are each filled as a line of its coverage.
    void handleEdgeTableRectangle (int x, int y, int width, int height, int alphaLevel)
    {
        for (int row = y; row < y + height; ++row)
        {
            setEdgeTableYPos (row);
            handleEdgeTableLine (x, width, alphaLevel);
        }
    }
    void handleEdgeTableRectangleFull (int x, int y, int width, int height) { handleEdgeTableRectangle (x, y, width, height, 255); }

private:
    void add (int x, int width, int alphaLevel, CachedShape::Run::Kind kind)
    {
        if (inShape)
            runs.push_back ({ x, static_cast<std::int16_t> (width), static_cast<std::uint8_t> (alphaLevel), kind });
    }

    std::vector<CachedShape::Run>& runs;
    std::vector<std::uint32_t>& rowStarts;
    const int firstRow;
    bool inShape = false;
};

// Fills with one colour as the framework's solid filler does, pixel by pixel
// with the same operations. Blending is a function of the pixel beneath alone,
// so along a run over pixels that are all alike (a key's face, row by row)
// the colour is blended once and the result copied.
class SolidRuns
{
public:
    SolidRuns (const juce::Image::BitmapData& pixels, juce::PixelARGB colourToUse) : destData (pixels), colour (colourToUse) {}

    void setEdgeTableYPos (int y) { line = reinterpret_cast<juce::PixelARGB*> (destData.getLinePointer (y)); }
    void handleEdgeTablePixel (int x, int alphaLevel) const { line[x].blend (colour, static_cast<juce::uint32> (alphaLevel)); }
    void handleEdgeTablePixelFull (int x) const { line[x].blend (colour); }

    void handleEdgeTableLine (int x, int width, int alphaLevel) const
    {
        auto shaded = colour;
        shaded.multiplyAlpha (alphaLevel);
        fillRun (x, width, shaded);
    }

    void handleEdgeTableLineFull (int x, int width) const { fillRun (x, width, colour); }

private:
    static bool alike (const juce::PixelARGB& a, const juce::PixelARGB& b)
    {
        return a.getNativeARGB() == b.getNativeARGB();
    }

    void fillRun (int x, int width, juce::PixelARGB runColour) const
    {
        auto* pixel = line + x;
        auto* const end = pixel + width;
        if (runColour.getAlpha() >= 0xff)
        {
            for (; pixel != end; ++pixel)
                pixel->set (runColour);
            return;
        }
        if (pixel == end)
            return;
        auto beneath = *pixel;
        pixel->blend (runColour);
        auto blended = *pixel;
        for (++pixel; pixel != end; ++pixel)
        {
            if (! alike (*pixel, beneath))
            {
                beneath = *pixel;
                pixel->blend (runColour);
                blended = *pixel;
            }
            else
            {
                *pixel = blended;
            }
        }
    }

    const juce::Image::BitmapData& destData;
    const juce::PixelARGB colour;
    juce::PixelARGB* line = nullptr;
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
        line = reinterpret_cast<juce::PixelARGB*> (destData.getLinePointer (y));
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
    juce::PixelARGB* line = nullptr;
    juce::PixelARGB colour;
};

} // namespace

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

namespace
{
// A table whose entries name their own places, for finding which entry the
// renderer's gradient walk picks.
const auto entryNames = [] {
    std::array<juce::PixelARGB, 256> names {};
    for (size_t i = 0; i < names.size(); ++i)
        names[i] = juce::PixelARGB (0xff, 0, 0, static_cast<juce::uint8> (i));
    return names;
}();
} // namespace

bool VerticalGradient::isVertical() const
{
    return juce::RenderingHelpers::GradientPixelIterators::Linear (fill, pixelTransform, entryNames.data(), entries - 1).vertical;
}

int VerticalGradient::entryOfRow (int y) const
{
    juce::RenderingHelpers::GradientPixelIterators::Linear rows (fill, pixelTransform, entryNames.data(), entries - 1);
    rows.setY (y);
    return rows.getPixel (0).getBlue();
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
    const juce::EdgeTable table (container.expanded (1).getIntersection (clip), shape, toPixels);
    RunRecorder recorder (runs, rowStarts, covered.getY());
    table.iterate (recorder);
    recorder.startRowsUpTo (covered.getBottom());
}

CachedShape::CachedShape (const juce::EdgeTable& table) : covered (table.getMaximumBounds())
{
    RunRecorder recorder (runs, rowStarts, covered.getY());
    table.iterate (recorder);
    recorder.startRowsUpTo (covered.getBottom());
}

// As the renderer fills a rectangle with a solid colour within a clip that
// holds it: a partly covered row or column as lines of its coverage, their
// corners pixel by pixel, and every whole pixel at full coverage. The calls
// come row by row here; each pixel gets the same one.
CachedShape::CachedShape (juce::Rectangle<float> pixelArea)
{
    const juce::RenderingHelpers::FloatRectangleRasterisingInfo f (pixelArea);
    covered = { f.totalLeft, f.totalTop, f.totalRight - f.totalLeft, f.totalBottom - f.totalTop };
    RunRecorder recorder (runs, rowStarts, covered.getY());
    const auto width = f.right - f.left;

    if (f.isOnePixelWide())
    {
        if (f.topAlpha != 0)
        {
            recorder.setEdgeTableYPos (f.totalTop);
            recorder.handleEdgeTablePixel (f.left, f.topAlpha);
        }
        recorder.handleEdgeTableRectangleFull (f.left, f.top, 1, f.bottom - f.top);
        if (f.bottomAlpha != 0)
        {
            recorder.setEdgeTableYPos (f.bottom);
            recorder.handleEdgeTablePixel (f.left, f.bottomAlpha);
        }
        recorder.startRowsUpTo (covered.getBottom());
        return;
    }

    const auto edgeRow = [&] (int y, int rowAlpha, int leftCorner, int rightCorner)
    {
        recorder.setEdgeTableYPos (y);
        if (f.leftAlpha != 0)
            recorder.handleEdgeTablePixel (f.totalLeft, leftCorner);
        if (width > 0)
            recorder.handleEdgeTableLine (f.left, width, rowAlpha);
        if (f.rightAlpha != 0)
            recorder.handleEdgeTablePixel (f.right, rightCorner);
    };

    if (f.topAlpha != 0)
        edgeRow (f.totalTop, f.topAlpha, f.getTopLeftCornerAlpha(), f.getTopRightCornerAlpha());

    if (const auto height = f.bottom - f.top; height == 1)
    {
        recorder.setEdgeTableYPos (f.top);
        if (f.leftAlpha != 0)
            recorder.handleEdgeTablePixel (f.totalLeft, f.leftAlpha);
        if (width > 0)
            recorder.handleEdgeTableLineFull (f.left, width);
        if (f.rightAlpha != 0)
            recorder.handleEdgeTablePixel (f.right, f.rightAlpha);
    }
    else
    {
        for (int y = f.top; y < f.bottom; ++y)
        {
            if (f.leftAlpha != 0)
                recorder.handleEdgeTableRectangle (f.totalLeft, y, 1, 1, f.leftAlpha);
            if (width > 0)
                recorder.handleEdgeTableRectangleFull (f.left, y, width, 1);
            if (f.rightAlpha != 0)
                recorder.handleEdgeTableRectangle (f.right, y, 1, 1, f.rightAlpha);
        }
    }

    if (f.bottomAlpha != 0)
        edgeRow (f.bottom, f.bottomAlpha, f.getBottomLeftCornerAlpha(), f.getBottomRightCornerAlpha());
    recorder.startRowsUpTo (covered.getBottom());
}

void CachedShape::fill (const juce::Image::BitmapData& pixels, juce::Rectangle<int> area, juce::Colour colour) const
{
    jassert (pixels.pixelStride == static_cast<int> (sizeof (juce::PixelARGB)));
    SolidRuns renderer (pixels, colour.getPixelARGB());
    replay (area, renderer);
}

void CachedShape::fill (const juce::Image::BitmapData& pixels, juce::Rectangle<int> area,
                        const VerticalGradient& gradient) const
{
    jassert (pixels.pixelStride == static_cast<int> (sizeof (juce::PixelARGB)));
    if (GradientRows rows (pixels, gradient); rows.isVertical())
        return replay (area, rows);

    juce::RenderingHelpers::EdgeTableFillers::Gradient<juce::PixelARGB, juce::RenderingHelpers::GradientPixelIterators::Linear>
        renderer (pixels, gradient.gradient(), gradient.transform(), gradient.lookupTable(), gradient.numEntries());
    replay (area, renderer);
}
