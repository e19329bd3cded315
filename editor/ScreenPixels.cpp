/*
 * Lets a component be shown by copying a picture that was painted earlier, while the pixels stay
 * those of a direct paint. The transform helpers follow the framework's nesting of components, so
 * a picture painted through them lines up with the screen. copyPicture then works in two passes:
 * ScreenCanvas::copyWholePixels writes the fully covered pixels straight into the renderer's image
 * and cuts them out of its clip, and an ordinary image fill covers what is left. The other
 * ScreenCanvas methods read the renderer's current state, so their answers hold only until the
 * next change of transform, clip or font.
 */
#include "editor/ScreenPixels.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// The square root of the area factor: a uniform scale of 1.5 has a determinant of 2.25 and gives
// 1.5. The absolute value keeps the root real when the transform mirrors.
float scaleOf (const juce::AffineTransform& t)
{
    return std::sqrt (std::abs (t.getDeterminant()));
}
} // namespace

// Edges are rounded inwards, so a partly covered pixel is left out: 10.3 to 20.7 becomes 11 to 20.
// An area from 10.2 to 10.9 gives left 11 and right 10, which the last line turns into an empty
// rectangle instead of one with a negative width.
juce::Rectangle<int> wholePixelsInside (juce::Rectangle<float> area)
{
    const auto left = static_cast<int> (std::ceil (area.getX()));
    const auto top = static_cast<int> (std::ceil (area.getY()));
    const auto right = static_cast<int> (std::floor (area.getRight()));
    const auto bottom = static_cast<int> (std::floor (area.getBottom()));
    return right > left && bottom > top ? juce::Rectangle<int> (left, top, right - left, bottom - top) : juce::Rectangle<int>();
}

// The position comes first because a component's own transform acts in the parent's coordinates,
// on the already placed component. At x = 10 with a scale of 2, the component's left edge lands at
// 20, not at 10.
juce::AffineTransform transformToParent (const juce::Component& component)
{
    return juce::AffineTransform::translation (component.getPosition().toFloat()).followedBy (component.getTransform());
}

juce::AffineTransform transformToTopLevel (const juce::Component& component)
{
    juce::AffineTransform t;
    // Stops before the top-level component, whose position lies outside the page's own
    // coordinates. Only its transform counts, and that is added after the loop.
    for (auto* c = &component; c->getParentComponent() != nullptr; c = c->getParentComponent())
        t = t.followedBy (transformToParent (*c));
    return t.followedBy (component.getTopLevelComponent()->getTransform());
}

bool screenAddsNoScale (juce::Graphics& g, const juce::AffineTransform& toScreen)
{
    // Relative to the scale: at 1.5 the two scales may differ by 0.00015, enough for rounding in
    // the multiplied transforms.
    constexpr float tolerance = 1.0e-4f;
    const auto ownScale = scaleOf (toScreen);
    // Compares the renderer's total scale with the one the components account for. A component
    // scaled by 1.5 on a display that doubles everything gives 3.0 against 1.5 and is refused. Any
    // shear or rotation, or a scale of zero, is refused before the renderer is asked.
    return toScreen.mat01 == 0.0f && toScreen.mat10 == 0.0f && ownScale > 0.0f
        && std::abs (g.getInternalContext().getPhysicalPixelScaleFactor() - ownScale) <= tolerance * ownScale;
}

// The same steps, in the same order, as the framework's painting of a child
// inside its parent, so that the floating-point transform comes out the same.
void enterComponent (juce::Graphics& g, const juce::Component& component)
{
    // Filled by inserting at the front while walking upwards, so it runs from the top-level
    // component down to `component` itself.
    std::vector<const juce::Component*> chain;
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        chain.insert (chain.begin(), c);

    // The top-level component adds only its transform: `g` already has its clip and origin. The
    // loop below therefore starts at 1.
    if (chain.front()->isTransformed())
        g.addTransform (chain.front()->getTransform());
    for (size_t i = 1; i < chain.size(); ++i)
        enterChild (g, *chain[i]);
}

// The order matters. The bounds are in the parent's coordinates as changed by the child's
// transform, so the clip has to be set after the transform and before the origin moves; after
// setOrigin the child's position would be counted twice.
void enterChild (juce::Graphics& g, const juce::Component& child)
{
    if (child.isTransformed())
        g.addTransform (child.getTransform());
    g.reduceClipRegion (child.getBounds());
    g.setOrigin (child.getPosition());
}

void copyPicture (juce::Graphics& g, const juce::Image& picture, juce::Point<int> pictureOrigin,
                  const juce::AffineTransform& ownerToScreen, const juce::Component& owner)
{
    // The framework's image fill takes a division per pixel to find the
    // picture's column, so the pixels it would cover whole are copied row by
    // row first; the fill is left the edges.
    juce::Graphics::ScopedSaveState state (g);
    // Any other kind of renderer gives null here, and the fill below then draws the whole area by
    // itself.
    if (auto* renderer = dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*> (&g.getInternalContext()))
        ScreenCanvas::copyWholePixels (*renderer, picture, pictureOrigin, ownerToScreen, owner.getLocalBounds());
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    // Places the picture at its origin on the screen, then goes back into the owner's coordinates.
    // The transform already in `g` leads forwards again, so the two cancel and a whole-pixel shift
    // is left, up to rounding.
    g.setFillType (juce::FillType (picture, juce::AffineTransform::translation (pictureOrigin.toFloat())
                                                .followedBy (ownerToScreen.inverted())));
    g.fillRect (owner.getLocalBounds());
}

// The renderer drops its clip object once nothing is left to paint, so a null clip counts as an
// empty area. For an irregular clip this is the rectangle around it.
juce::Rectangle<int> ScreenCanvas::pixelClip() const
{
    return stack->clip != nullptr ? stack->clip->getClipBounds() : juce::Rectangle<int>();
}

// Takes `area` in image pixels and applies no transform to it. Returns false when nothing is left
// to paint, whether the clip was already gone or this call emptied it.
bool ScreenCanvas::clipToPixels (juce::Rectangle<int> area)
{
    if (stack->clip == nullptr)
        return false;
    // Saved states may share the clip object. Without a copy of its own, this state would narrow
    // theirs too, and restoring them would not bring the old clip back.
    stack->cloneClipIfMultiplyReferenced();
    stack->clip = stack->clip->clipToRectangle (area);
    return stack->clip != nullptr;
}

void ScreenCanvas::drawGlyph (int glyphNumber, const juce::AffineTransform& t)
{
    if (keptGlyphs == nullptr)
        return LowLevelGraphicsSoftwareRenderer::drawGlyph (glyphNumber, t);
    // A glyph that can't be taken from a table is kept as well, with `cached` false, so the list
    // has one entry for each call, in drawing order.
    keptGlyphs->push_back (glyphFill (glyphNumber, t));
}

// The same steps as the renderer's own glyph drawing: the font sized for the
// transform, the glyph's table made at that size and moved into place.
ScreenCanvas::GlyphFill ScreenCanvas::glyphFill (int glyph, const juce::AffineTransform& t) const
{
    const auto& transform = stack->transform;
    // The empty result has `cached` false, which tells the caller that there is no table for this
    // glyph, as opposed to a glyph without an outline.
    if (! t.isOnlyTranslation() || transform.isRotated)
        return {};

    const auto& font = stack->font;
    auto sized = font;
    juce::Point<float> position (t.getTranslationX(), t.getTranslationY());
    if (transform.isOnlyTranslated)
    {
        position += transform.offset.toFloat();
    }
    else
    {
        position = transform.transformed (position);
        // The vertical scale goes into the font height and only the ratio of the two scales into
        // its width. With scales of 1.2 across and 1.5 down, a height of 10 becomes 15 with a
        // horizontal scale of 0.8. Ratios within 0.01 of 1 leave the font's horizontal scale
        // alone.
        sized.setHeight (font.getHeight() * transform.complexTransform.mat11);
        const auto xScale = transform.complexTransform.mat00 / transform.complexTransform.mat11;
        if (std::abs (xScale - 1.0f) > 0.01f)
            sized.setHorizontalScale (xScale);
    }

    const auto typeface = sized.getTypefacePtr();
    const auto height = sized.getHeight();
    // The typeface hands over a new table, which the fill owns from here on. It may be null, as
    // for a space; `cached` stays true then.
    GlyphFill fill { true, std::unique_ptr<juce::EdgeTable> (typeface->getEdgeTableForGlyph (
                               glyph, juce::AffineTransform::scale (height * sized.getHorizontalScale(), height), height)) };
    if (fill.table != nullptr)
    {
        // Hinted glyphs are fitted to the pixel grid, so they start on a whole column: 12.6
        // becomes 13. Others keep their fraction across, while the row is rounded for both.
        if (typeface->isHinted())
            position.x = std::floor (position.x + 0.5f);
        fill.table->translate (position.x, juce::roundToInt (position.y));
    }
    return fill;
}

// A plain translation moves by whole pixels; a scale can leave the edges between pixels, which is
// why the result is in floats.
std::optional<juce::Rectangle<float>> ScreenCanvas::filledRectangle (juce::Rectangle<float> area) const
{
    const auto& transform = stack->transform;
    if (transform.isOnlyTranslated)
        return transform.translated (area);
    if (transform.isRotated)
        return {};
    return transform.transformed (area);
}

namespace
{
constexpr float shiftTolerance = 0.002f; // as the framework's own test for a plain copy

bool isWholePixelShift (const juce::AffineTransform& t)
{
    constexpr float unitTolerance = 1.0e-5f;
    return std::abs (t.mat00 - 1.0f) < unitTolerance && std::abs (t.mat11 - 1.0f) < unitTolerance
        && std::abs (t.mat01) < unitTolerance && std::abs (t.mat10) < unitTolerance
        && std::abs (t.mat02 - std::round (t.mat02)) < shiftTolerance && std::abs (t.mat12 - std::round (t.mat12)) < shiftTolerance;
}


// Leaves out single-channel images, whose pixels hold no colour to copy.
bool holdsPlainColours (const juce::Image& image)
{
    return image.getFormat() == juce::Image::RGB || image.getFormat() == juce::Image::ARGB;
}

// `set` converts between the two pixel types; a colour without alpha arrives fully opaque.
template <typename To, typename From>
void convertRow (To* dest, const From* src, int width)
{
    for (int i = 0; i < width; ++i)
        dest[i].set (src[i]);
}

// A row of opaque colours, as the framework's fill would set them.
void copyRow (const juce::Image::BitmapData& from, int fromX, int fromY, juce::Image::BitmapData& to, int toX, int toY, int width)
{
    const auto* src = from.getPixelPointer (fromX, fromY);
    auto* dest = to.getPixelPointer (toX, toY);
    // The bytes can be taken as they are only when both formats agree. In either case the
    // destination is overwritten, not blended, so the source has to be opaque.
    if (to.pixelFormat == from.pixelFormat)
    {
        std::memcpy (dest, src, static_cast<size_t> (width * to.pixelStride));
        return;
    }
    if (from.pixelFormat == juce::Image::RGB)
        convertRow (reinterpret_cast<juce::PixelARGB*> (dest), reinterpret_cast<const juce::PixelRGB*> (src), width);
    else
        convertRow (reinterpret_cast<juce::PixelRGB*> (dest), reinterpret_cast<const juce::PixelARGB*> (src), width);
}
} // namespace

void ScreenCanvas::copyWholePixels (juce::LowLevelGraphicsSoftwareRenderer& renderer, const juce::Image& picture,
                                    juce::Point<int> pictureOrigin, const juce::AffineTransform& ownerToScreen,
                                    juce::Rectangle<int> ownerBounds)
{
    using RectangleClip = juce::RenderingHelpers::ClipRegions<juce::RenderingHelpers::SoftwareRendererSavedState>::RectangleListRegion;
    // The renderer's state is a protected member. The member pointer named through ScreenCanvas
    // reaches it in any software renderer, not just in a ScreenCanvas.
    auto& state = *(renderer.*(&ScreenCanvas::stack));
    // Null for a clip of another shape and also for a clip that is already empty; both leave the
    // work to the fill.
    const auto* rectangles = dynamic_cast<const RectangleClip*> (state.clip.get());
    if (rectangles == nullptr || ! holdsPlainColours (picture) || ! holdsPlainColours (state.image))
        return;

    const auto ownerToPixels = state.transform.getTransformWith ({});
    // From the screen back to the owner, then forward to the image. If both steps scale by 1.5 and
    // the image starts at (100, 40) of the screen, the scales cancel and the shift is (-100, -40).
    const auto screenToPixels = ownerToScreen.inverted().followedBy (ownerToPixels);
    if (! isWholePixelShift (screenToPixels))
        return;
    // Rounded before the cast, because a cast alone would turn -99.9995 into -99.
    const juce::Point<int> shift (static_cast<int> (std::round (screenToPixels.mat02)),
                                  static_cast<int> (std::round (screenToPixels.mat12)));
    const auto pictureArea = picture.getBounds() + pictureOrigin + shift;
    // Only pixels the owner covers completely may be overwritten; its partly covered edges have to
    // be blended by the fill. The two intersections keep each access inside both images.
    const auto copied = wholePixelsInside (ownerBounds.toFloat().transformedBy (ownerToPixels))
                            .getIntersection (pictureArea)
                            .getIntersection (state.image.getBounds());
    if (copied.isEmpty())
        return;

    const juce::Image::BitmapData from (picture, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData to (state.image, juce::Image::BitmapData::readWrite);
    for (const auto& r : rectangles->clip)
    {
        const auto area = r.getIntersection (copied);
        // The picture's own pixel is found by taking off its corner: with the picture at x = -20
        // in the image, image column 0 is picture column 20.
        for (int y = area.getY(); y < area.getBottom(); ++y)
            copyRow (from, area.getX() - pictureArea.getX(), y - pictureArea.getY(), to, area.getX(), y, area.getWidth());
    }

    // Done after the loop, since `rectangles` points at the clip that is replaced here. Excluding
    // the area keeps the following fill from painting these pixels again, and the copy made first
    // leaves clips shared with saved states as they were.
    state.cloneClipIfMultiplyReferenced();
    state.clip = state.clip->excludeClipRectangle (copied);
}
