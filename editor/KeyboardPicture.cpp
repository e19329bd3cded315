#include "editor/KeyboardPicture.h"

#include <cstring>

using namespace keylayout;

namespace
{
// The top-level component's pixels: the window paints nothing outside them.
juce::Rectangle<int> windowPixels (const juce::Component& keyboard)
{
    const auto& top = *keyboard.getTopLevelComponent();
    return top.getLocalBounds().transformedBy (top.getTransform());
}

// The keyboard's pixels and one more all round: the screen may place an edge
// that falls on a whole pixel one pixel further out, and what it copies there
// must be the page beneath. The picture, which starts at the window's origin,
// ends where these end, so it clips the keys as the window does.
juce::Rectangle<int> coveredPixels (const juce::Component& keyboard, const juce::AffineTransform& toScreen)
{
    const auto covered = keyboard.getLocalBounds().toFloat().transformedBy (toScreen).getSmallestIntegerContainer().expanded (1);
    return covered.getIntersection (windowPixels (keyboard)).getIntersection ({ 0, 0, covered.getRight(), covered.getBottom() });
}

// The pixels a face covers whole: between its rounded corners its sides are
// straight, and whole pixels inside them, a pixel clear of each edge, get the
// face's opaque colour.
juce::Rectangle<int> solidPixels (juce::Rectangle<float> key, const juce::AffineTransform& toPixels)
{
    return wholePixelsInside (key.reduced (0.0f, keyCorner).transformedBy (toPixels)).reduced (1);
}
} // namespace

bool KeyboardPicture::paint (juce::Graphics& g, const juce::Component& keyboard, const KeyLooks& looks)
{
    const auto t = transformToTopLevel (keyboard);
    if (keyboard.getParentComponent() == nullptr || ! screenAddsNoScale (g, t))
        return false;
    const auto nowCovered = coveredPixels (keyboard, t);
    if (nowCovered.isEmpty())
        return false;

    if (canvas == nullptr || t != toScreen || keyboard.getLocalBounds() != size || nowCovered != covered)
    {
        toScreen = t;
        size = keyboard.getLocalBounds();
        covered = nowCovered;
        make (keyboard, nowCovered, looks);
    }
    else
    {
        showChanges (looks);
    }

    copyPicture (g, image, {}, toScreen, keyboard);
    return true;
}

// The page's painting beneath is what the page itself would paint there; then
// the canvas goes on into the keyboard's coordinates and clip, so that every
// shape is rasterised as the screen would rasterise it.
void KeyboardPicture::make (const juce::Component& keyboard, juce::Rectangle<int> coveredArea, const KeyLooks& looks)
{
    // In the pixels the window itself paints in (opaque colours blend alike in
    // either format), so that the copy to the screen is a plain copy of rows.
    image = juce::Image (juce::Image::ARGB, coveredArea.getRight(), coveredArea.getBottom(), true);
    canvas = std::make_unique<ScreenCanvas> (image);

    juce::Graphics g (*canvas);
    auto& parent = *keyboard.getParentComponent();
    enterComponent (g, parent);
    canvas->saveState();
    canvas->clipToPixels (coveredArea);
    area = canvas->pixelClip();
    parent.paint (g);
    canvas->restoreState();
    beneath = area.isEmpty() ? juce::Image() : image.getClippedImage (area).createCopy();

    enterChild (g, keyboard);
    keysToPixels = canvas->pixelTransform();
    keysArea = canvas->pixelClip();
    makeShapes (static_cast<float> (keyboard.getWidth()), static_cast<float> (keyboard.getHeight()),
                canvas->getPhysicalPixelScaleFactor());
    composedParts.clear();

    changed.clear();
    compose (area, looks);
    composedLooks = looks;
}

void KeyboardPicture::makeShapes (float width, float height, float screenScale)
{
    const auto& layout = geometry.emplace (width, height);
    const auto shape = [&] (int note, KeyLayer layer)
    { return CachedShape (shapeOf (layout, note, layer, screenScale), keysToPixels, keysArea); };

    for (int note = lowestNote; note <= highestNote; ++note)
    {
        auto& key = keys[keyIndex (note)];
        key.halo.emplace (shape (note, KeyLayer::halo));
        key.face.emplace (shape (note, KeyLayer::face));
        key.highlight.emplace (shape (note, KeyLayer::highlight));
        key.outline.emplace (shape (note, KeyLayer::outline));
        key.faceFill.emplace (isBlack (note) ? layout.blackH : layout.height, keysToPixels);
        key.solid = solidPixels (layout.key (note), keysToPixels);
        makeDetails (note);
    }
}

// A label's glyphs and a sheen line are kept as the very runs the renderer
// fills them with, where it fills them within the keys; otherwise they are
// painted as they are, and text may reach a little past its box.
void KeyboardPicture::makeDetails (int note)
{
    auto& key = keys[keyIndex (note)];
    key.details.clear();
    key.detailsAreShapes = false;
    key.detailArea = {};
    const auto detail = isBlack (note) ? KeyLayer::sheen : KeyLayer::label;
    if (detail == KeyLayer::label && note % 12 != 0)
        return;
    key.detailArea = toPixels (areaOf (*geometry, note, detail)).expanded (2);

    if (detail == KeyLayer::sheen)
    {
        const auto filled = canvas->filledRectangle (areaOf (*geometry, note, detail));
        if (! filled.has_value() || ! keysArea.contains (filled->getSmallestIntegerContainer()))
            return;
        key.details.emplace_back (*filled);
        key.detailsAreShapes = true;
        return;
    }

    // The label is painted as it is painted on screen, with the canvas keeping
    // the glyphs the text is drawn with instead of filling them.
    std::vector<ScreenCanvas::GlyphFill> glyphs;
    canvas->keepGlyphs (&glyphs);
    {
        juce::Graphics g (*canvas);
        paintDetail (g, *geometry, note, detail, keyLookAt (note, 0.0f));
    }
    canvas->keepGlyphs (nullptr);
    for (const auto& glyph : glyphs)
    {
        if (! glyph.cached || (glyph.table != nullptr && ! keysArea.contains (glyph.table->getMaximumBounds())))
        {
            key.details.clear();
            return;
        }
        if (glyph.table != nullptr)
            key.details.emplace_back (*glyph.table);
    }
    key.detailsAreShapes = true;
}

// The areas to paint again already keep a little to spare around what
// changed, and the shapes were rasterised with this very transform, so the
// whole pixels around an area hold everything that changed within it.
juce::Rectangle<int> KeyboardPicture::toPixels (juce::Rectangle<float> userArea) const
{
    return userArea.transformedBy (keysToPixels).getSmallestIntegerContainer();
}

void KeyboardPicture::invalidate (juce::Rectangle<int> keyboardArea)
{
    // Areas pile up only while nothing is painted (a hidden window); then
    // one rectangle around them all does.
    constexpr int mostAreas = 64;
    changed.add (keyboardArea);
    if (changed.getNumRectangles() > mostAreas)
        changed = changed.getBounds();
}

// An area around many changes at once (a window shown again) is painted layer
// by layer: gathering it would take longer than painting it.
bool KeyboardPicture::isKeySized (juce::Rectangle<int> part) const
{
    const auto keyPixels = toPixels (geometry->keyOutline (lowestNote));
    return part.getWidth() <= 3 * keyPixels.getWidth() && part.getHeight() <= keyPixels.getHeight();
}

// The areas a key asks for are painted from what each of their pixels takes
// from the layers, gathered the first time, wherever that can serve.
void KeyboardPicture::showChanges (const KeyLooks& looks)
{
    for (const auto& changedArea : changed)
    {
        const auto part = toPixels (changedArea.toFloat()).getIntersection (area);
        if (part.isEmpty())
            continue;
        if (isKeySized (part))
            if (const auto& composed = composedFor (part); composed.part.has_value() && paintComposed (composed, looks))
                continue;
        compose (part, looks);
    }
    changed.clear();
    composedLooks = looks;
}

const KeyboardPicture::Composed& KeyboardPicture::composedFor (juce::Rectangle<int> part)
{
    // The keys ask for the same few areas of each key over and over; any
    // other area is rare, and what it gathered is let go again.
    constexpr size_t mostParts = 256;
    const PartKey partKey { part.getX(), part.getY(), part.getWidth(), part.getHeight() };
    if (const auto found = composedParts.find (partKey); found != composedParts.end())
        return found->second;
    if (composedParts.size() >= mostParts)
        composedParts.clear();

    Composed composed;
    std::vector<PartLayer> layers;
    bool painted = false; // a detail in the part that is painted as it is
    forEachPossibleLayer ([&] (int note, KeyLayer layer) {
        const auto& key = keys[keyIndex (note)];
        if (! isShape (layer) && ! key.detailsAreShapes)
        {
            painted = painted || key.detailArea.intersects (part);
            return;
        }
        const auto isFace = layer == KeyLayer::face;
        for (const auto& shape : shapesOf (note, layer))
        {
            if (! shape.touches (part))
                continue;
            layers.push_back ({ &shape, isFace ? &*key.faceFill : nullptr, isFace });
            composed.layers.emplace_back (note, layer);
        }
    });
    if (! painted)
    {
        const juce::Image::BitmapData under (beneath, juce::Image::BitmapData::readOnly);
        composed.part = ComposedPart::make (part, layers, under, area.getPosition());
    }
    return composedParts.emplace (partKey, std::move (composed)).first->second;
}

// Faces are opaque, so whatever lies beneath a covered pixel never shows, and
// dark text is filled as its glyphs cover the pixels; otherwise the part is
// painted layer by layer.
bool KeyboardPicture::paintComposed (const Composed& composed, const KeyLooks& looks)
{
    colours.resize (composed.layers.size());
    for (size_t i = 0; i < composed.layers.size(); ++i)
    {
        const auto [note, layer] = composed.layers[i];
        const auto& look = looks[keyIndex (note)];
        const auto& before = composedLooks[keyIndex (note)];
        if (! fillsAsShapes (note, layer, look))
            return false;
        auto& colour = colours[i];
        colour.shown = isShown (layer, look);
        colour.table = nullptr;
        const auto fill = fillOf (*geometry, note, layer, look);
        const auto fillBefore = fillOf (*geometry, note, layer, before);
        colour.changed = colour.shown != isShown (layer, before)
                      || (colour.shown && (fill.top != fillBefore.top || fill.bottom != fillBefore.bottom));
        if (! colour.shown)
            continue;
        if (layer != KeyLayer::face)
        {
            colour.colour = fill.top.getPixelARGB();
            continue;
        }
        if (! fill.isGradient() || ! fill.top.isOpaque() || ! fill.bottom.isOpaque())
            return false;
        colour.table = faceFillFor (note, fill).lookupTable();
    }

    composed.part->paint (juce::Image::BitmapData (image, juce::Image::BitmapData::readWrite), colours);
    return true;
}

void KeyboardPicture::compose (juce::Rectangle<int> part, const KeyLooks& looks)
{
    part = part.getIntersection (area);
    if (part.isEmpty())
        return;

    // The page beneath and the halos show only where no face covers them.
    uncovered.clear();
    uncovered.add (part);
    for (const auto& key : keys)
        if (key.solid.intersects (part))
            uncovered.subtract (key.solid);
    for (const auto& open : uncovered)
        restoreBeneath (open);
    const auto keysPart = part.getIntersection (keysArea);
    if (keysPart.isEmpty())
        return;

    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
    bool detailsClipped = false;
    forEachLayer (looks, [&] (int note, KeyLayer layer) {
        const auto& look = looks[keyIndex (note)];
        if (layer == KeyLayer::halo)
        {
            for (const auto& open : uncovered)
                fillLayer (pixels, open.getIntersection (keysPart), note, layer, look);
            return;
        }
        if (fillsAsShapes (note, layer, look))
        {
            fillLayer (pixels, keysPart, note, layer, look);
            return;
        }
        if (! keys[keyIndex (note)].detailArea.intersects (keysPart))
            return;
        if (! detailsClipped)
        {
            canvas->saveState();
            canvas->clipToPixels (keysPart);
            detailsClipped = true;
        }
        juce::Graphics g (*canvas);
        paintDetail (g, *geometry, note, layer, look);
    });
    if (detailsClipped)
        canvas->restoreState();
}

// The renderer strengthens light text, so a label's glyphs serve only for a
// dark label.
bool KeyboardPicture::fillsAsShapes (int note, KeyLayer layer, const KeyLook& look) const
{
    if (isShape (layer))
        return true;
    return keys[keyIndex (note)].detailsAreShapes && (layer != KeyLayer::label || isFilledAsCovered (look.label));
}

std::span<const CachedShape> KeyboardPicture::shapesOf (int note, KeyLayer layer) const
{
    const auto& key = keys[keyIndex (note)];
    const auto one = [] (const std::optional<CachedShape>& shape) { return std::span<const CachedShape> (&*shape, 1); };
    switch (layer)
    {
        case KeyLayer::halo:      return one (key.halo);
        case KeyLayer::face:      return one (key.face);
        case KeyLayer::highlight: return one (key.highlight);
        case KeyLayer::outline:   return one (key.outline);
        case KeyLayer::label:
        case KeyLayer::sheen:     break;
    }
    return key.details;
}

void KeyboardPicture::fillLayer (const juce::Image::BitmapData& pixels, juce::Rectangle<int> part, int note,
                                 KeyLayer layer, const KeyLook& look)
{
    const auto fill = fillOf (*geometry, note, layer, look);
    for (const auto& shape : shapesOf (note, layer))
    {
        if (! shape.touches (part))
            continue;
        if (! fill.isGradient())
        {
            shape.fill (pixels, part, fill.top);
            continue;
        }
        shape.fill (pixels, part, faceFillFor (note, fill));
    }
}

// Each key keeps its own table: a key is filled in several areas a frame.
const VerticalGradient& KeyboardPicture::faceFillFor (int note, const LayerFill& fill)
{
    auto& gradient = *keys[keyIndex (note)].faceFill;
    gradient.setColours (fill.top, fill.bottom);
    return gradient;
}

void KeyboardPicture::restoreBeneath (juce::Rectangle<int> part)
{
    const juce::Image::BitmapData from (beneath, part.getX() - area.getX(), part.getY() - area.getY(),
                                        part.getWidth(), part.getHeight(), juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData to (image, part.getX(), part.getY(), part.getWidth(), part.getHeight(),
                                      juce::Image::BitmapData::writeOnly);
    const auto rowBytes = static_cast<size_t> (part.getWidth() * to.pixelStride);
    for (int y = 0; y < part.getHeight(); ++y)
        std::memcpy (to.getLinePointer (y), from.getLinePointer (y), rowBytes);
}
