#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <vector>

// Helpers for driving and inspecting editor components without a window.
namespace editortest
{
inline juce::MouseEvent mouseAt (juce::Component& component, juce::Point<float> position)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), position, juce::ModifierKeys(),
             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
             &component, &component, now, position, now, 1, false };
}

inline juce::Image renderToImage (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (component.getWidth(), 1), juce::jmax (component.getHeight(), 1), true);
    juce::Graphics g (image);
    component.paint (g);
    return image;
}

// True when the pixel carries the colour's hue; over a transparent image even
// an anti-aliased edge keeps the colour's own components.
inline bool looksLike (juce::Colour pixel, juce::Colour expected, int tolerance = 3)
{
    return pixel.getAlpha() > 0
        && std::abs (pixel.getRed() - expected.getRed()) <= tolerance
        && std::abs (pixel.getGreen() - expected.getGreen()) <= tolerance
        && std::abs (pixel.getBlue() - expected.getBlue()) <= tolerance;
}

inline bool isOpaquely (juce::Colour pixel, juce::Colour expected, int tolerance = 3)
{
    return looksLike (pixel, expected, tolerance) && pixel.getAlpha() >= 250;
}

// A software renderer that also notes the font and colour of every glyph it draws.
class RecordingContext : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    struct Glyph
    {
        juce::Font font;
        juce::Colour colour;
    };

    explicit RecordingContext (const juce::Image& target) : juce::LowLevelGraphicsSoftwareRenderer (target) {}

    void setFill (const juce::FillType& fill) override
    {
        currentColour = fill.colour;
        juce::LowLevelGraphicsSoftwareRenderer::setFill (fill);
    }

    void drawGlyph (int glyphNumber, const juce::AffineTransform& transform) override
    {
        glyphs.push_back ({ getFont(), currentColour });
        juce::LowLevelGraphicsSoftwareRenderer::drawGlyph (glyphNumber, transform);
    }

    std::vector<Glyph> glyphs;

private:
    juce::Colour currentColour;
};

// Counts the repaints a component asks for: a visible component with a cached
// image hands every repaint request to that image.
class RepaintCounter : public juce::CachedComponentImage
{
public:
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { ++requests; return true; }
    bool invalidate (const juce::Rectangle<int>&) override { ++requests; return true; }
    void releaseResources() override {}

    int requests = 0;
};
} // namespace editortest
