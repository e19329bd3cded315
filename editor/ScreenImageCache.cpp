#include "editor/ScreenImageCache.h"

#include "editor/ScreenPixels.h"

namespace
{
// The parent's pixels the owner is drawn in: the framework clips a component
// to the smallest whole-pixel rectangle around it and to its parent. The
// resampled background depends on where each clipped row starts and ends, so
// the picture is painted with that very clip.
juce::Rectangle<int> shownArea (const juce::Component& owner, const juce::AffineTransform& t)
{
    const auto covered = owner.getLocalBounds().transformedBy (t);
    const auto* parent = owner.getParentComponent();
    return parent != nullptr ? covered.getIntersection (parent->getLocalBounds())
                             : covered.getIntersection ({ 0, 0, covered.getRight(), covered.getBottom() });
}
} // namespace

void ScreenImageCache::paint (juce::Graphics& g, const juce::Component& owner, const Painter& paintOwner)
{
    const auto t = transformToParent (owner);
    const auto shown = shownArea (owner, t);
    if (shown.isEmpty() || ! screenAddsNoScale (g, t))
    {
        paintOwner (g);
        return;
    }

    if (! image.isValid() || shown != area || t != ownerToParent)
        makePicture (t, shown, paintOwner);

    copyPicture (g, image, pictureOrigin, t, owner);
}

// Painted from the parent's origin, so with exactly the transform the screen
// uses, then kept with one pixel more all round: the screen may place an edge
// that falls on a whole pixel one pixel further out, and the copy must never
// reach past the picture.
void ScreenImageCache::makePicture (const juce::AffineTransform& t, juce::Rectangle<int> shown,
                                    const Painter& paintOwner)
{
    juce::Image fromOrigin (juce::Image::RGB, shown.getRight(), shown.getBottom(), true);
    {
        juce::Graphics picture (fromOrigin);
        picture.reduceClipRegion (shown);
        picture.addTransform (t);
        paintOwner (picture);
    }
    const auto padded = shown.expanded (1);
    image = juce::Image (juce::Image::RGB, padded.getWidth(), padded.getHeight(), true);
    juce::Graphics (image).drawImageAt (fromOrigin, -padded.getX(), -padded.getY());
    pictureOrigin = padded.getPosition();
    area = shown;
    ownerToParent = t;
}

void ScreenImageCache::clear()
{
    image = {};
}
