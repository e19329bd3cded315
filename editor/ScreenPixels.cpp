#include "editor/ScreenPixels.h"

#include <cmath>
#include <vector>

namespace
{
float scaleOf (const juce::AffineTransform& t)
{
    return std::sqrt (std::abs (t.getDeterminant()));
}
} // namespace

juce::AffineTransform transformToParent (const juce::Component& component)
{
    return juce::AffineTransform::translation (component.getPosition().toFloat()).followedBy (component.getTransform());
}

juce::AffineTransform transformToTopLevel (const juce::Component& component)
{
    juce::AffineTransform t;
    for (auto* c = &component; c->getParentComponent() != nullptr; c = c->getParentComponent())
        t = t.followedBy (transformToParent (*c));
    return t.followedBy (component.getTopLevelComponent()->getTransform());
}

bool screenAddsNoScale (juce::Graphics& g, const juce::AffineTransform& toScreen)
{
    constexpr float tolerance = 1.0e-4f;
    const auto ownScale = scaleOf (toScreen);
    return toScreen.mat01 == 0.0f && toScreen.mat10 == 0.0f && ownScale > 0.0f
        && std::abs (g.getInternalContext().getPhysicalPixelScaleFactor() - ownScale) <= tolerance * ownScale;
}

// The same steps, in the same order, as the framework's painting of a child
// inside its parent, so that the floating-point transform comes out the same.
void enterComponent (juce::Graphics& g, const juce::Component& component)
{
    std::vector<const juce::Component*> chain;
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        chain.insert (chain.begin(), c);

    if (chain.front()->isTransformed())
        g.addTransform (chain.front()->getTransform());
    for (size_t i = 1; i < chain.size(); ++i)
        enterChild (g, *chain[i]);
}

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
    juce::Graphics::ScopedSaveState state (g);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.setFillType (juce::FillType (picture, juce::AffineTransform::translation (pictureOrigin.toFloat())
                                                .followedBy (ownerToScreen.inverted())));
    g.fillRect (owner.getLocalBounds());
}

juce::Rectangle<int> ScreenCanvas::pixelClip() const
{
    return stack->clip != nullptr ? stack->clip->getClipBounds() : juce::Rectangle<int>();
}

bool ScreenCanvas::clipToPixels (juce::Rectangle<int> area)
{
    if (stack->clip == nullptr)
        return false;
    stack->cloneClipIfMultiplyReferenced();
    stack->clip = stack->clip->clipToRectangle (area);
    return stack->clip != nullptr;
}
