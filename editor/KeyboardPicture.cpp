#include "editor/KeyboardPicture.h"

#include <cmath>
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
    const auto inner = key.reduced (0.0f, keyCorner).transformedBy (toPixels);
    const auto left = static_cast<int> (std::ceil (inner.getX())) + 1;
    const auto top = static_cast<int> (std::ceil (inner.getY())) + 1;
    const auto right = static_cast<int> (std::floor (inner.getRight())) - 1;
    const auto bottom = static_cast<int> (std::floor (inner.getBottom())) - 1;
    return right > left && bottom > top ? juce::Rectangle<int> (left, top, right - left, bottom - top)
                                        : juce::Rectangle<int>();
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
    findDetailPixels (keyboard);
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
    }
}

// Text may reach a little past its box, so each label and sheen line is
// painted once on its own to find the pixels it really paints in; its colour
// changes with the glow, its coverage does not.
void KeyboardPicture::findDetailPixels (const juce::Component& keyboard)
{
    juce::Image scratch (juce::Image::ARGB, image.getWidth(), image.getHeight(), true);
    ScreenCanvas scratchCanvas (scratch);
    juce::Graphics g (scratchCanvas);
    enterComponent (g, keyboard);

    for (int note = lowestNote; note <= highestNote; ++note)
    {
        auto& key = keys[keyIndex (note)];
        key.details = {};
        const auto detail = isBlack (note) ? KeyLayer::sheen : KeyLayer::label;
        if (detail == KeyLayer::label && note % 12 != 0)
            continue;
        const auto box = toPixels (areaOf (*geometry, note, detail)).expanded (2).getIntersection (keysArea);
        if (box.isEmpty())
            continue;
        scratchCanvas.saveState();
        if (scratchCanvas.clipToPixels (box))
            paintDetail (g, *geometry, note, detail, keyLookAt (note, 0.0f));
        scratchCanvas.restoreState();

        const juce::Image::BitmapData painted (scratch, box.getX(), box.getY(), box.getWidth(), box.getHeight(),
                                               juce::Image::BitmapData::readOnly);
        for (int y = 0; y < box.getHeight(); ++y)
            for (int x = 0; x < box.getWidth(); ++x)
                if (painted.getPixelColour (x, y).getAlpha() != 0)
                    key.details = key.details.getUnion ({ box.getX() + x, box.getY() + y, 1, 1 });
    }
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

// The parts asked for are painted from what each of their pixels takes from
// the layers, gathered the first time, wherever that can serve.
void KeyboardPicture::showChanges (const KeyLooks& looks)
{
    for (const auto& changedArea : changed)
    {
        const auto part = toPixels (changedArea.toFloat()).getIntersection (area);
        if (part.isEmpty())
            continue;
        if (const auto& composed = composedFor (part); composed.part.has_value() && paintComposed (composed, part, looks))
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
    forEachPossibleLayer ([&] (int note, KeyLayer layer) {
        auto& key = keys[keyIndex (note)];
        if (isShape (layer))
        {
            const auto& shape = shapeOfLayer (note, layer);
            if (! shape->touches (part))
                return;
            const auto isFace = layer == KeyLayer::face;
            layers.push_back ({ &*shape, isFace ? &*key.faceFill : nullptr, isFace, {} });
        }
        else
        {
            if (! key.details.intersects (part))
                return;
            layers.push_back ({ nullptr, nullptr, false, key.details });
        }
        composed.layers.emplace_back (note, layer);
    });
    const juce::Image::BitmapData under (beneath, juce::Image::BitmapData::readOnly);
    composed.part = ComposedPart::make (part, layers, under, area.getPosition());
    return composedParts.emplace (partKey, std::move (composed)).first->second;
}

// Faces are opaque, so whatever lies beneath a covered pixel never shows; a
// face that is not falls back to painting layer by layer.
bool KeyboardPicture::paintComposed (const Composed& composed, juce::Rectangle<int> part, const KeyLooks& looks)
{
    colours.resize (composed.layers.size());
    for (size_t i = 0; i < composed.layers.size(); ++i)
    {
        const auto [note, layer] = composed.layers[i];
        const auto& look = looks[keyIndex (note)];
        const auto& before = composedLooks[keyIndex (note)];
        auto& colour = colours[i];
        colour.shown = isShown (layer, look);
        colour.table = nullptr;
        if (! colour.shown || ! isShape (layer))
        {
            colour.changed = colour.shown != isShown (layer, before);
            continue;
        }
        const auto fill = fillOf (*geometry, note, layer, look);
        const auto fillBefore = fillOf (*geometry, note, layer, before);
        colour.changed = ! isShown (layer, before) || fill.top != fillBefore.top || fill.bottom != fillBefore.bottom;
        if (layer != KeyLayer::face)
        {
            colour.colour = fill.top.getPixelARGB();
            continue;
        }
        if (! fill.isGradient() || ! fill.top.isOpaque() || ! fill.bottom.isOpaque())
            return false;
        auto& gradient = *keys[keyIndex (note)].faceFill;
        gradient.setColours (fill.top, fill.bottom);
        colour.table = gradient.lookupTable();
    }

    composed.part->paint (juce::Image::BitmapData (image, juce::Image::BitmapData::readWrite), colours);
    paintDetailsOf (composed, part, looks);
    return true;
}

void KeyboardPicture::paintDetailsOf (const Composed& composed, juce::Rectangle<int> part, const KeyLooks& looks)
{
    bool clipped = false;
    for (const auto index : composed.part->details())
    {
        if (! colours[index].shown)
            continue;
        if (! clipped)
        {
            canvas->saveState();
            canvas->clipToPixels (part);
            clipped = true;
        }
        const auto [note, layer] = composed.layers[index];
        juce::Graphics g (*canvas);
        paintDetail (g, *geometry, note, layer, looks[keyIndex (note)]);
    }
    if (clipped)
        canvas->restoreState();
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
                fillShape (pixels, open.getIntersection (keysPart), note, layer, look);
            return;
        }
        if (isShape (layer))
        {
            fillShape (pixels, keysPart, note, layer, look);
            return;
        }
        if (! keys[keyIndex (note)].details.intersects (keysPart))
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

const std::optional<CachedShape>& KeyboardPicture::shapeOfLayer (int note, KeyLayer layer) const
{
    const auto& key = keys[keyIndex (note)];
    return layer == KeyLayer::halo    ? key.halo
         : layer == KeyLayer::face    ? key.face
         : layer == KeyLayer::outline ? key.outline
                                      : key.highlight;
}

void KeyboardPicture::fillShape (const juce::Image::BitmapData& pixels, juce::Rectangle<int> part, int note,
                                 KeyLayer layer, const KeyLook& look)
{
    auto& key = keys[keyIndex (note)];
    const auto& shape = shapeOfLayer (note, layer);
    if (! shape->touches (part))
        return;

    const auto fill = fillOf (*geometry, note, layer, look);
    if (! fill.isGradient())
    {
        shape->fill (pixels, part, fill.top);
        return;
    }
    // Each key keeps its own table: a key is filled in several areas a frame.
    auto& gradient = *key.faceFill;
    gradient.setColours (fill.top, fill.bottom);
    shape->fill (pixels, part, gradient);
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
