#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Keeps what a component paints of itself (not its children) as a picture in
// its parent's pixels, so that repainting a small area copies pixels instead of
// painting everything beneath it again. The picture is drawn with the same
// transform the screen uses, so the copied pixels are the ones a direct paint
// would give. Where the screen adds a scale of its own (a high-density display,
// a scaled snapshot) the component is painted directly.
class ScreenImageCache
{
public:
    using Painter = std::function<void (juce::Graphics&)>;

    // Paints `owner` into `g` through the picture, making it first when the
    // owner's size, position or transform changed since.
    void paint (juce::Graphics& g, const juce::Component& owner, const Painter& paintOwner);

    // Forgets the picture, for when what the owner paints has changed.
    void clear();

    bool holdsPicture() const { return image.isValid(); }

private:
    void makePicture (const juce::AffineTransform& t, juce::Rectangle<int> shown, const Painter& paintOwner);

    juce::Image image;
    juce::AffineTransform ownerToParent;
    juce::Rectangle<int> area;          // the parent's pixels the owner is drawn in
    juce::Point<int> pictureOrigin;     // where the picture's first pixel lies in the parent
};
