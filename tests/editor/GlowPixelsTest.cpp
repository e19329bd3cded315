#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <string>

#include "editor/Palette.h"
#include "support/TemporaryHome.h"
#include "EditorPageTestSupport.h"

// The editor on screen while keys glow, frame by frame, against the pictures
// the editor painted when every frame repainted the whole keyboard and the
// whole page beneath it.
namespace
{
namespace reference
{
// The page and the keyboard as they painted themselves before either kept
// anything between frames.
constexpr int lowestNote = 36, highestNote = 96, numWhiteKeys = 36;

bool isBlack (int note)
{
    const auto pitchClass = note % 12;
    return pitchClass == 1 || pitchClass == 3 || pitchClass == 6 || pitchClass == 8 || pitchClass == 10;
}

int whiteIndex (int note)
{
    int index = -1;
    for (int n = lowestNote; n <= note; ++n)
        if (! isBlack (n))
            ++index;
    return index;
}

void paintPage (juce::Graphics& g, const juce::Image& background, juce::Rectangle<float> bounds)
{
    g.fillAll (juce::Colour (0xff17171du));
    if (background.isValid())
        g.drawImage (background, bounds, juce::RectanglePlacement::stretchToFit, false);
    g.setColour (juce::Colours::black.withAlpha (0.62f));
    g.fillRect (bounds);
    g.setColour (Palette::accent.withAlpha (0.55f));
    g.fillRect (juce::Rectangle<float> (20.0f, 52.0f, bounds.getWidth() - 40.0f, 1.5f));
}

void paintHighlight (juce::Graphics& g, juce::Rectangle<float> key, float inset, float topShare, float corner, float alpha)
{
    const auto top = key.getHeight() * topShare;
    const auto area = juce::Rectangle<float> (key.getX() + inset, key.getY() + top,
                                              std::max (key.getWidth() - 2.0f * inset, 0.0f),
                                              std::max (key.getHeight() - top - inset, 0.0f));
    g.setColour (juce::Colours::white.withAlpha (alpha));
    g.fillRoundedRectangle (area, corner);
}

juce::ColourGradient vertical (juce::Colour top, juce::Colour bottom, float bottomY)
{
    return juce::ColourGradient (top, 0.0f, 0.0f, bottom, 0.0f, bottomY, false);
}

void paintKeyboard (juce::Graphics& g, const std::array<float, 128>& glow, float width, float height)
{
    const auto whiteW = width / numWhiteKeys;
    const auto blackW = 0.62f * whiteW;
    const auto blackH = 0.62f * height;
    const auto centreX = [&] (int note)
    {
        const auto k = static_cast<float> (whiteIndex (note));
        return isBlack (note) ? (k + 1.0f) * whiteW : (k + 0.5f) * whiteW;
    };
    const auto glowOf = [&] (int note) { return glow[static_cast<size_t> (note)]; };

    const auto haloW = 2.6f * whiteW;
    for (int note = lowestNote; note <= highestNote; ++note)
    {
        const auto gl = glowOf (note);
        if (gl <= 0.01f)
            continue;
        g.setColour (Palette::accent.withAlpha (0.16f * gl));
        g.fillEllipse (centreX (note) - haloW / 2.0f, -0.32f * haloW, haloW, 0.64f * haloW);
    }

    for (int note = lowestNote; note <= highestNote; ++note)
    {
        if (isBlack (note))
            continue;
        const auto gl = glowOf (note);
        const juce::Rectangle<float> key (static_cast<float> (whiteIndex (note)) * whiteW + 0.5f, 0.0f, whiteW - 1.0f, height);
        g.setGradientFill (vertical (Palette::whiteKeyTop.interpolatedWith (Palette::accent, 0.55f * gl),
                                     Palette::whiteKeyBottom.interpolatedWith (Palette::accent, 0.95f * gl), height));
        g.fillRoundedRectangle (key, 3.0f);
        if (gl > 0.01f)
            paintHighlight (g, key, 3.0f, 0.62f, 3.0f, 0.35f * gl);
        g.setColour (Palette::mutedOutline);
        g.drawRoundedRectangle (key, 3.0f, 1.0f);
        if (note % 12 == 0)
        {
            g.setColour (juce::Colour (0xff55555fu).interpolatedWith (Palette::background, gl));
            g.setFont (juce::Font (10.0f, juce::Font::bold));
            g.drawText ("C" + juce::String (note / 12 - 1),
                        juce::Rectangle<float> (key.getX(), height - 16.0f, key.getWidth(), 14.0f),
                        juce::Justification::centred, true);
        }
    }

    for (int note = lowestNote; note <= highestNote; ++note)
    {
        if (! isBlack (note))
            continue;
        const auto gl = glowOf (note);
        const juce::Rectangle<float> key (centreX (note) - blackW / 2.0f, 0.0f, blackW, blackH);
        g.setGradientFill (vertical (Palette::blackKeyTop.interpolatedWith (Palette::accent, 0.85f * gl),
                                     Palette::blackKeyBottom.interpolatedWith (Palette::accent, 0.65f * gl), blackH));
        g.fillRoundedRectangle (key, 3.0f);
        if (gl > 0.01f)
            paintHighlight (g, key, 2.5f, 0.66f, 2.5f, 0.3f * gl);
        g.setColour (Palette::background);
        g.drawRoundedRectangle (key, 3.0f, 1.0f);
        if (gl <= 0.01f)
        {
            g.setColour (Palette::modulator.withAlpha (0.35f));
            g.fillRect (juce::Rectangle<float> (key.getX() + 2.0f, 2.0f, key.getWidth() - 4.0f, 2.0f));
        }
    }
}

// The window with only the page's own painting and the keyboard showing,
// painted in one go the way the framework nests them, on a screen that may
// add a scale of its own.
juce::Image paintEditor (const FmSynthAudioProcessorEditor& editor, int screenScale = 1)
{
    juce::Image image (juce::Image::ARGB, editor.getWidth() * screenScale, editor.getHeight() * screenScale, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (static_cast<float> (screenScale)));
    g.fillAll (Palette::background);

    const auto& page = editor.content;
    const auto& keyboard = *page.keyboard;
    g.addTransform (page.getTransform());
    g.reduceClipRegion (page.getBounds());
    g.setOrigin (page.getPosition());
    paintPage (g, page.background, page.getLocalBounds().toFloat());
    g.reduceClipRegion (keyboard.getBounds());
    g.setOrigin (keyboard.getPosition());
    paintKeyboard (g, keyboard.glow, static_cast<float> (keyboard.getWidth()), static_cast<float> (keyboard.getHeight()));
    return image;
}
} // namespace reference

// Stands in for the window on screen: keeps what was last shown and repaints
// only the areas the components ask for.
//
// As the Linux window does, the stand-in like the window paints them into an
// image of their bounds, clipped to the areas, and copies that to the screen.
// The framework folds the image's position into the transform, in floating
// point, and clips every shape at the areas' edges, either of which would move
// anti-aliased edges by a few units if the keys were painted there; the
// keyboard paints them from the screen's origin into a picture of its own, so
// the pixels shown must be exactly the ones a full repaint gives.
//
// The exact stand-in paints at the screen's own origin, with each area's clip
// widened by a few pixels, and copies only the area itself.
class Screen : public juce::CachedComponentImage
{
public:
    enum class Kind { likeTheWindow, exact };

    Screen (juce::Component& shownComponent, Kind kindToUse)
        : component (shownComponent),
          margin (kindToUse == Kind::exact ? 3 : 0),
          atOrigin (kindToUse == Kind::exact),
          pixels (juce::Image::ARGB, shownComponent.getWidth(), shownComponent.getHeight(), true)
    {
    }

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { pending.add (component.getLocalBounds()); return true; }
    bool invalidate (const juce::Rectangle<int>& area) override { pending.add (area); return true; }
    void releaseResources() override {}

    void refresh()
    {
        pending.clipTo (component.getLocalBounds());
        if (pending.isEmpty())
            return;
        repaintedPixels += areaOf (pending);

        juce::RectangleList<int> clip;
        for (const auto& area : pending)
            clip.add (area.expanded (margin, 0));
        clip.clipTo (component.getLocalBounds());
        const auto bounds = clip.getBounds();
        const auto total = atOrigin ? juce::Rectangle<int> (0, 0, bounds.getRight(), bounds.getBottom()) : bounds;

        juce::Image frame (juce::Image::ARGB, total.getWidth(), total.getHeight(), true);
        clip.offsetAll (-total.getX(), -total.getY());
        {
            juce::LowLevelGraphicsSoftwareRenderer context (frame, -total.getPosition(), clip);
            juce::Graphics g (context);
            component.paintEntireComponent (g, true);
        }

        juce::Graphics screen (pixels);
        for (const auto& area : pending)
        {
            pixels.clear (area);
            screen.drawImage (frame, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                              area.getX() - total.getX(), area.getY() - total.getY(), area.getWidth(), area.getHeight());
        }
        pending.clear();
    }

    static long areaOf (const juce::RectangleList<int>& list)
    {
        long sum = 0;
        for (const auto& area : list)
            sum += static_cast<long> (area.getWidth()) * area.getHeight();
        return sum;
    }

    juce::Component& component;
    const int margin;
    const bool atOrigin;
    juce::Image pixels;
    juce::RectangleList<int> pending;
    long repaintedPixels = 0;
};

struct Difference
{
    int largest = 0;
    int pixels = 0;
    juce::Rectangle<int> where; // the bounds of the pixels that differ
};

Difference compare (const juce::Image& shown, const juce::Image& expected)
{
    Difference difference;
    for (int y = 0; y < expected.getHeight(); ++y)
        for (int x = 0; x < expected.getWidth(); ++x)
        {
            const auto a = shown.getPixelAt (x, y);
            const auto b = expected.getPixelAt (x, y);
            const auto channel = std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                                             std::abs (a.getBlue() - b.getBlue()) });
            difference.largest = std::max (difference.largest, channel);
            if (channel > 0)
            {
                ++difference.pixels;
                const juce::Rectangle<int> pixel (x, y, 1, 1);
                difference.where = difference.where.isEmpty() ? pixel : difference.where.getUnion (pixel);
            }
        }
    return difference;
}

struct GlowingEditor
{
    GlowingEditor (Screen::Kind kind, float scale, int width = 0, int height = 0)
    {
        processor.editorScale = scale;
        editor = std::make_unique<FmSynthAudioProcessorEditor> (processor);
        if (width > 0)
            editor->setSize (width, height);
        editor->stopTimer();
        editor->content.stopTimer();
        keyboard().stopTimer(); // the test drives the animation tick by tick

        editor->setVisible (true);
        showAgain (kind);
        screen->repaintedPixels = 0;
    }

    VelorinKeyboard& keyboard() { return *editor->content.keyboard; }

    // A window of the editor's present size, showing everything afresh.
    void showAgain (Screen::Kind kind)
    {
        // Only what lies in the keyboard's area: the page's own painting and
        // the keys (a resize shows the window's resize corner again).
        for (auto* child : editor->getChildren())
            if (child != &editor->content)
                child->setVisible (false);
        for (auto* child : editor->content.getChildren())
            if (child != &keyboard())
                child->setVisible (false);

        screen = new Screen (*editor, kind);
        editor->setCachedComponentImage (screen);
        screen->invalidateAll();
        screen->refresh();
    }

    void tick (int count)
    {
        for (int i = 0; i < count; ++i)
        {
            keyboard().timerCallback();
            screen->refresh();
        }
    }

    Difference againstReference() { return compare (screen->pixels, reference::paintEditor (*editor)); }

    TemporaryHome home;
    FmSynthAudioProcessor processor;
    std::unique_ptr<FmSynthAudioProcessorEditor> editor;
    Screen* screen = nullptr; // owned by the editor
};

// The notes cover the keyboard's two ends (their halos cut off), white keys
// with labels, gaps that no black key covers (E-F, B-C), black keys and
// neighbours lit together, at velocities from 0.1 to 1.
struct LitNote
{
    int note;
    float velocity;
};
constexpr std::array<LitNote, 8> chord { { { 36, 1.0f }, { 52, 0.6f }, { 53, 0.1f }, { 59, 0.8f },
                                           { 60, 0.3f }, { 61, 0.9f }, { 78, 0.5f }, { 96, 1.0f } } };

struct Window
{
    float scale;
    int width, height; // 0: the size the scale gives
};

class GlowPixels : public ::testing::TestWithParam<Window>
{
};

// Plays the chord, lets it pulse, fade and go dark, and compares the screen
// with the reference at each step. At rest the page's kept picture must give
// exactly the pixels of the page painted directly.
void playAndCompare (Screen::Kind kind, const Window& window, int tolerance)
{
    GlowingEditor shown (kind, window.scale, window.width, window.height);
    auto& state = shown.processor.keyboardState;

    const auto keyboardPixels = static_cast<float> (shown.keyboard().getWidth() * shown.keyboard().getHeight())
                              * window.scale * window.scale;
    const auto expectSame = [&] (const char* moment, int allowed)
    {
        SCOPED_TRACE (moment);
        const auto difference = shown.againstReference();
        EXPECT_LE (difference.largest, allowed) << difference.pixels << " pixels differ, within "
                                                << difference.where.toString();
        EXPECT_LT (static_cast<float> (difference.pixels), 0.02f * keyboardPixels);
    };

    expectSame ("at rest", 0);
    for (const auto& lit : chord)
        state.noteOn (1, lit.note, lit.velocity);
    shown.tick (2);
    expectSame ("rising", tolerance);
    shown.tick (40);
    expectSame ("pulsing", tolerance);

    for (const auto& lit : chord)
        if (lit.note != 60)
            state.noteOff (1, lit.note, 0.0f);
    shown.tick (6);
    expectSame ("fading", tolerance);
    shown.tick (60);
    expectSame ("faded, one key still lit", tolerance);

    state.noteOff (1, 60, 0.0f);
    shown.tick (80);
    expectSame ("all dark again", tolerance);
}

TEST_P (GlowPixels, everyFrameShowsWhatAFullRepaintWouldPaint)
{
    playAndCompare (Screen::Kind::exact, GetParam(), 0);
}

TEST_P (GlowPixels, asTheWindowRepaintsEveryFrameShowsWhatAFullRepaintWouldPaint)
{
    playAndCompare (Screen::Kind::likeTheWindow, GetParam(), 0);
}

INSTANTIATE_TEST_SUITE_P (AtEveryScale, GlowPixels,
                          ::testing::Values (Window { 0.6f, 0, 0 }, Window { 1.0f, 0, 0 }, Window { 1.6f, 0, 0 },
                                             Window { 1.0f, 1201, 1146 }),
                          [] (const auto& testCase)
                          {
                              return testCase.index == 3 ? std::string ("offCentre")
                                                     : "scale" + std::to_string (static_cast<int> (testCase.param.scale * 10.0f));
                          });

void playChord (GlowingEditor& shown)
{
    for (const auto& lit : chord)
        shown.processor.keyboardState.noteOn (1, lit.note, lit.velocity);
    shown.tick (12);
}

// The keys' picture belongs to one size and scale: after the window changes
// either while keys glow, what shows is painted for the new one.
TEST (GlowPixelsAfterAChange, aNewScaleOrWindowSizeShowsWhatAFullRepaintWouldPaint)
{
    GlowingEditor shown (Screen::Kind::likeTheWindow, 1.0f);
    playChord (shown);

    const auto expectSame = [&] (const char* moment)
    {
        SCOPED_TRACE (moment);
        shown.showAgain (Screen::Kind::likeTheWindow);
        shown.tick (3);
        const auto difference = shown.againstReference();
        EXPECT_EQ (difference.largest, 0) << difference.pixels << " pixels differ, within " << difference.where.toString();
    };

    ASSERT_TRUE (shown.editor->biggerButton.onClick != nullptr);
    shown.editor->biggerButton.onClick();
    ASSERT_NE (shown.editor->currentScale, 1.0f);
    expectSame ("a bigger scale");

    shown.editor->setSize (shown.editor->getWidth() + 37, shown.editor->getHeight() + 11);
    expectSame ("a wider window, the page moved off centre");
}

// A screen with a scale of its own (a high-density display) gets the keys
// painted directly, over the page the keyboard paints beneath itself; edges
// clipped where each shape's area ends may differ by a few units.
TEST (GlowPixelsAfterAChange, onAScreenWithItsOwnScaleTheKeysShowOverThePage)
{
    GlowingEditor shown (Screen::Kind::likeTheWindow, 1.0f);
    playChord (shown);

    constexpr int screenScale = 2;
    const auto snapshot = shown.editor->createComponentSnapshot (shown.editor->getLocalBounds(), true, screenScale);
    const auto difference = compare (snapshot, reference::paintEditor (*shown.editor, screenScale));
    const auto keyboardPixels = shown.keyboard().getWidth() * shown.keyboard().getHeight() * screenScale * screenScale;
    EXPECT_LE (difference.largest, 16) << difference.pixels << " pixels differ, within " << difference.where.toString();
    EXPECT_LT (difference.pixels, keyboardPixels / 50);
}

// Eight glowing keys repaint their own areas, not the whole keyboard.
TEST (GlowRepaints, eightGlowingKeysRepaintLessThanHalfTheKeyboard)
{
    GlowingEditor shown (Screen::Kind::likeTheWindow, 1.0f);
    for (const auto& lit : chord)
        shown.processor.keyboardState.noteOn (1, lit.note, lit.velocity);
    constexpr int ticks = 30;
    shown.tick (ticks);

    const auto keyboardArea = static_cast<long> (shown.keyboard().getWidth()) * shown.keyboard().getHeight();
    EXPECT_GT (shown.screen->repaintedPixels, 0);
    EXPECT_LT (shown.screen->repaintedPixels, ticks * keyboardArea / 2);
}
} // namespace
