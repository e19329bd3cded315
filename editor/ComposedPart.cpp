/*
 * Turns a stack of painted layers into a list of blends for each run of alike pixels, then
 * repaints just the runs in which a changed layer takes part. `make` replays the layers' shapes
 * into a Gatherer in painting order, drops the blends hidden under an opaque layer and joins equal
 * neighbours along a row into spans. `paint` reads the resulting vectors through cursors that only
 * move forward, so both must go through rows, gradient layers, spans and steps in the same order.
 */
#include "editor/ComposedPart.h"

#include <algorithm>
#include <array>
#include <limits>

// Keeps, for every pixel of the part, the blends the layers' runs give it, in
// the order the layers are painted.
class ComposedPart::Gatherer
{
public:
    explicit Gatherer (juce::Rectangle<int> partToUse)
        : part (partToUse), pixels (static_cast<size_t> (partToUse.getWidth() * partToUse.getHeight()))
    {
    }

    // Has to come before the layer's replay: the calls that follow say neither which layer they
    // belong to nor how it is filled.
    void startLayer (size_t index, bool isGradient)
    {
        layer = static_cast<std::uint8_t> (index);
        gradient = isGradient;
    }

    void setEdgeTableYPos (int y) { row = y - part.getY(); }

    // The blends the framework's solid and gradient fillers make for each call.
    void handleEdgeTablePixel (int x, int alphaLevel) { add (x, 1, withCoverage, alphaLevel); }
    void handleEdgeTablePixelFull (int x) { add (x, 1, whole, 0xff); }
    // A solid fill scales the colour by the coverage and then blends it, while a gradient passes
    // the coverage to the blend. The two can round differently, so they stay separate kinds. A
    // gradient line at 0xff is recorded just as a full line is, so the two compare equal and can
    // share a span.
    void handleEdgeTableLine (int x, int width, int alphaLevel)
    {
        if (gradient)
            add (x, width, alphaLevel >= 0xff ? whole : withCoverage, alphaLevel);
        else
            add (x, width, shaded, alphaLevel);
    }
    void handleEdgeTableLineFull (int x, int width) { add (x, width, whole, 0xff); }

    const std::vector<Step>& at (int x, int rowInPart) const
    {
        return pixels[static_cast<size_t> (rowInPart * part.getWidth() + x - part.getX())];
    }

private:
    // The index stays within `pixels` because replay cuts runs to the part. Appending keeps the
    // blends in painting order.
    void add (int x, int width, Blend blend, int alphaLevel)
    {
        for (int i = x; i < x + width; ++i)
            pixels[static_cast<size_t> (row * part.getWidth() + i - part.getX())].push_back (
                { layer, blend, static_cast<std::uint8_t> (alphaLevel) });
    }

    const juce::Rectangle<int> part;
    std::vector<std::vector<Step>> pixels;
    std::uint8_t layer = 0;
    bool gradient = false;
    int row = 0;
};

std::optional<ComposedPart> ComposedPart::make (juce::Rectangle<int> part, const std::vector<PartLayer>& layers,
                                                const juce::Image::BitmapData& beneath, juce::Point<int> beneathOrigin)
{
    // A span keeps its width in 16 bits and a step its layer in 8, so larger values would wrap.
    // With 255 layers the last index is 254.
    if (part.isEmpty() || part.getWidth() > std::numeric_limits<std::uint16_t>::max() || layers.size() > mostLayers)
        return {};

    ComposedPart composed;
    composed.area = part;
    Gatherer gatherer (part);
    std::vector<const VerticalGradient*> gradients;
    for (size_t i = 0; i < layers.size(); ++i)
    {
        const auto& layer = layers[i];
        if (layer.gradient != nullptr)
        {
            // One table entry is kept per row and gradient, which cannot describe colours that
            // vary along the row.
            if (! layer.gradient->isVertical())
                return {};
            composed.gradientLayers.push_back (static_cast<std::uint8_t> (i));
            gradients.push_back (layer.gradient);
        }
        gatherer.startLayer (i, layer.gradient != nullptr);
        layer.shape->replay (part, gatherer);
    }
    // Rows outside, gradients inside, as `paint` takes them: two gradients over three rows give
    // six entries, a pair for each row.
    for (int y = part.getY(); y < part.getBottom(); ++y)
        for (const auto* gradient : gradients)
            composed.rowEntries.push_back (static_cast<std::uint8_t> (gradient->entryOfRow (y)));

    for (int row = 0; row < part.getHeight(); ++row)
    {
        const auto y = part.getY() + row;
        // `beneath` has its own origin: if that is x = 30, the pixel at x = 40 is read from its
        // column 10.
        const auto* const under = reinterpret_cast<const juce::PixelARGB*> (beneath.getLinePointer (y - beneathOrigin.y));
        Span* last = nullptr;
        for (int x = part.getX(); x < part.getRight(); ++x)
        {
            const auto& blends = gatherer.at (x, row);
            // A span counts its steps in 8 bits.
            if (blends.size() > std::numeric_limits<std::uint8_t>::max())
                return {};
            // What lies beneath an opaque layer that covers the pixel whole
            // never shows.
            auto first = blends.end();
            // The search goes on to the end, so the topmost covering layer wins. If layers 0 and 2
            // are opaque and whole, and layer 3 adds partial coverage, only the steps of 2 and 3
            // are kept.
            for (auto step = blends.begin(); step != blends.end(); ++step)
                if (step->blend == whole && layers[step->layer].opaque)
                    first = step;
            // A pixel that no layer touches also counts as lying on what is beneath, with no steps
            // at all; `paint` then never finds it changed.
            const auto onBeneath = first == blends.end();
            if (onBeneath)
            {
                first = blends.begin();
                composed.beneathPixels.push_back (under[x - beneathOrigin.x]);
            }

            // The steps of the last span are the tail of `steps`, as nothing is added after them
            // until a new span begins. The comparison covers their number as well as their values.
            if (last != nullptr && last->onBeneath == onBeneath
                && std::equal (first, blends.end(), composed.steps.end() - last->numSteps, composed.steps.end()))
            {
                ++last->width;
                continue;
            }
            // Growing `spans` can move its elements, so `last` is taken anew with each span added.
            last = &composed.spans.emplace_back (Span { 1, static_cast<std::uint8_t> (blends.end() - first), onBeneath });
            composed.steps.insert (composed.steps.end(), first, blends.end());
        }
        composed.spans.push_back ({ 0, 0, false });
    }
    return composed;
}

// `colours` goes by the layer indices given to `make`, and needs an entry for each gradient layer,
// as these are looked up without a check.
void ComposedPart::paint (const juce::Image::BitmapData& picture, const std::vector<LayerColour>& colours) const
{
    jassert (picture.pixelStride == static_cast<int> (sizeof (juce::PixelARGB)));
    std::array<juce::PixelARGB, mostLayers> rowColours;
    std::array<bool, mostLayers> shown {}, changed {};
    for (size_t i = 0; i < colours.size() && i < mostLayers; ++i)
    {
        rowColours[i] = colours[i].colour;
        shown[i] = colours[i].shown;
        changed[i] = colours[i].changed;
    }
    const auto anyChanged = [&] (const Step* step, const Step* end)
    {
        return std::any_of (step, end, [&] (const Step& s) { return changed[s.layer]; });
    };

    // A hidden layer adds nothing here, but its `changed` mark still brings its pixels to a
    // repaint, which is what removes it from the picture.
    const auto blendAll = [&] (juce::PixelARGB& pixel, const Step* step, const Step* end)
    {
        for (; step != end; ++step)
        {
            if (! shown[step->layer])
                continue;
            const auto colour = rowColours[step->layer];
            switch (step->blend)
            {
                case withCoverage: pixel.blend (colour, step->alpha); break;
                case whole:        pixel.blend (colour); break;
                case shaded:
                {
                    auto faded = colour;
                    faded.multiplyAlpha (static_cast<int> (step->alpha));
                    pixel.blend (faded);
                    break;
                }
            }
        }
    };

    const auto* span = spans.data();
    const auto* step = steps.data();
    const auto* under = beneathPixels.data();
    const auto* entry = rowEntries.data();
    for (int y = area.getY(); y < area.getBottom(); ++y, ++span)
    {
        // The entry is used up even without a table; otherwise later layers and rows would read
        // their neighbours' entries.
        for (const auto layer : gradientLayers)
            if (const auto* table = colours[layer].table; table != nullptr)
                rowColours[layer] = table[*entry++];
            else
                ++entry;

        auto* pixel = reinterpret_cast<juce::PixelARGB*> (picture.getLinePointer (y)) + area.getX();
        for (; span->width != 0; ++span)
        {
            const auto* const stepsEnd = step + span->numSteps;
            auto* const spanEnd = pixel + span->width;
            if (! anyChanged (step, stepsEnd))
            {
                // What it holds is what it would get again.
                if (span->onBeneath)
                    under += span->width;
                pixel = spanEnd;
            }
            else if (span->onBeneath)
            {
                // Blending starts from the stored pixel, not from the picture, which already holds
                // the result of the previous paint.
                for (; pixel != spanEnd; ++pixel)
                {
                    auto colour = *under++;
                    blendAll (colour, step, stepsEnd);
                    *pixel = colour;
                }
            }
            else
            {
                // The first step is a whole opaque layer, so its colour is set rather than
                // blended, without a look at `shown`. The remaining steps are worked out once for
                // the whole span.
                juce::PixelARGB colour;
                colour.set (rowColours[step->layer]);
                blendAll (colour, step + 1, stepsEnd);
                std::fill (pixel, spanEnd, colour);
                pixel = spanEnd;
            }
            step = stepsEnd;
        }
    }
}
