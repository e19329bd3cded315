/*
 * Keeps a fixed-size page fitted and centred in a resizable window. Size is the one thing that
 * gets changed: the buttons, the parent and the timer all end in `setSize`, and `resized` derives
 * the scale from the pixels it finds, lays out the page and buttons, and stores the scale in the
 * processor. The timer works the other way round, turning a stored scale that differs from the
 * shown one into a new size.
 */
#include "editor/FmSynthAudioProcessorEditor.h"

#include "editor/Palette.h"
#include "processor/FmSynthAudioProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
constexpr float designWidth = (float) VelorinEditorContent::designWidth;
constexpr float designHeight = (float) VelorinEditorContent::designHeight;
// Exactly 1/1024, multiplied instead of dividing by the width, so it has to change together with
// `designWidth`.
constexpr float inverseDesignWidth = 0.0009765625f;
constexpr float stepUp = 1.12f;
constexpr float stepDown = 0.89285713f; // nearest float to 1 / 1.12, applied as a product
constexpr int timerIntervalMs = 100;
constexpr int parentTolerance = 1;
// Wider than `parentTolerance`, so the pixel of difference that `parentSizeChanged` puts up with
// does not hold up the timer.
constexpr int timerParentTolerance = 2;
constexpr float scaleTolerance = 0.001f;

// Design-unit rectangles of the two buttons over the page.
constexpr float buttonY = 42.0f, buttonWidth = 46.0f, buttonHeight = 24.0f;
constexpr float smallerButtonX = 20.0f, biggerButtonX = 72.0f;

// A DocumentWindow's size includes its title bar and borders, so it is no measure of the room for
// the page.
bool isFreeParent (const juce::Component* parent)
{
    return parent != nullptr && dynamic_cast<const juce::DocumentWindow*> (parent) == nullptr;
}

// The smaller ratio lets the whole page fit. With room for 1.2 across and 0.9 down the scale is
// 0.9, and the spare width becomes side margins. At the lower limit the page may still be larger
// than the window.
float fittingScale (float width, float height)
{
    return FmSynthAudioProcessorEditor::clampScale (std::min (height / designHeight, width * inverseDesignWidth));
}
} // namespace

int FmSynthAudioProcessorEditor::toPixels (float value)
{
    return static_cast<int> (std::nearbyint (value));
}

float FmSynthAudioProcessorEditor::clampScale (float scale)
{
    return scale < minimumScale ? minimumScale : std::min (scale, maximumScale);
}

FmSynthAudioProcessorEditor::FmSynthAudioProcessorEditor (FmSynthAudioProcessor& processorToUse)
    : juce::AudioProcessorEditor (processorToUse),
      audioProcessor (processorToUse),
      content (processorToUse)
{
    lookAndFeel = std::make_unique<VelorinLookAndFeel>();
    setLookAndFeel (lookAndFeel.get());
    // The window fills all of itself, so a host's or the program's own window
    // beneath it need not be painted again for every repaint.
    setOpaque (true);

    addAndMakeVisible (content);
    for (auto* button : { &smallerButton, &biggerButton })
    {
        button->setAlwaysOnTop (true);
        addAndMakeVisible (*button);
    }
    smallerButton.setTooltip ("Smaller window");
    biggerButton.setTooltip ("Bigger window");
    smallerButton.onClick = [this] { scaleDown(); };
    biggerButton.onClick = [this] { scaleUp(); };

    // The children are in place by now, because setting the size calls `resized`, which lays them
    // out and replaces `currentScale` with the scale of the rounded size.
    currentScale = audioProcessor.editorScale.load();
    setSizeForScale (currentScale);

    setResizable (true, true);
    setResizeLimits (toPixels (minimumScale * designWidth), toPixels (minimumScale * designHeight),
                     toPixels (maximumScale * designWidth), toPixels (maximumScale * designHeight));
    if (auto* boundsConstrainer = getConstrainer())
        boundsConstrainer->setFixedAspectRatio (designWidth / (double) designHeight);

    startTimer (timerIntervalMs);
}

FmSynthAudioProcessorEditor::~FmSynthAudioProcessorEditor()
{
    stopTimer();
    // The look and feel is a member, so it is destroyed before the base component that refers to
    // it; the reference has to go first.
    setLookAndFeel (nullptr);
}

// The page paints every pixel it covers; only the margins around it, and a
// pixel under its edges to spare, are left to the window.
void FmSynthAudioProcessorEditor::paint (juce::Graphics& g)
{
    // The bounds in the parent take the page's transform into account, so they follow its scaled
    // and centred place.
    g.excludeClipRegion (content.getBoundsInParent().reduced (1));
    g.fillAll (Palette::background);
}

void FmSynthAudioProcessorEditor::resized()
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto s = fittingScale (w, h);
    currentScale = s;

    // The page keeps its design size at every scale; only the transform makes it larger or
    // smaller.
    content.setBounds (0, 0, VelorinEditorContent::designWidth, VelorinEditorContent::designHeight);
    const auto xo = (w - s * designWidth) * 0.5f;
    const auto yo = (h - s * designHeight) * 0.5f;
    content.setTransform (juce::AffineTransform (s, 0.0f, xo, 0.0f, s, yo));

    // The buttons are children of the window, not of the page, so they need the same scale and
    // offset applied by hand, rounded to whole pixels.
    auto placeButton = [&] (juce::Button& button, float x)
    {
        button.setBounds (toPixels (s * x + xo), toPixels (s * buttonY + yo),
                          toPixels (s * buttonWidth), toPixels (s * buttonHeight));
    };
    placeButton (smallerButton, smallerButtonX);
    placeButton (biggerButton, biggerButtonX);

    // Storing the scale here covers every way of resizing, and leaves the timer no difference to
    // act on.
    audioProcessor.editorScale.store (clampScale (s));
}

void FmSynthAudioProcessorEditor::parentSizeChanged()
{
    auto* parent = getParentComponent();
    // A parent without a size yet would otherwise shrink the window to the smallest scale.
    if (! isFreeParent (parent) || parent->getWidth() < 1 || parent->getHeight() < 1)
        return;

    const auto s = fittingScale ((float) parent->getWidth(), (float) parent->getHeight());
    const auto newWidth = toPixels (s * designWidth);
    const auto newHeight = toPixels (s * designHeight);
    // Rounding can leave a pixel between the two sizes; reacting to it could set off one resize
    // after another.
    if (std::abs (newWidth - getWidth()) > parentTolerance || std::abs (newHeight - getHeight()) > parentTolerance)
        setSize (newWidth, newHeight);
}

void FmSynthAudioProcessorEditor::timerCallback()
{
    // While a parent is still settling its own size, following the stored
    // scale would fight it.
    if (auto* parent = getParentComponent(); isFreeParent (parent)
        && (std::abs (parent->getWidth() - getWidth()) > timerParentTolerance
            || std::abs (parent->getHeight() - getHeight()) > timerParentTolerance))
        return;

    if (const auto s = audioProcessor.editorScale.load(); std::abs (s - currentScale) > scaleTolerance)
        setSizeForScale (s);
}

void FmSynthAudioProcessorEditor::setSizeForScale (float scale)
{
    // Width and height are rounded separately, so their ratios can differ slightly; `resized` then
    // takes the smaller.
    setSize (toPixels (scale * designWidth), toPixels (scale * designHeight));
}

void FmSynthAudioProcessorEditor::scaleDown()
{
    // From 1.12 this gives about 1.0 again, while from 0.65 it would give 0.58 and stops at 0.6.
    setSizeForScale (clampScale (currentScale * stepDown));
}

void FmSynthAudioProcessorEditor::scaleUp()
{
    // From 1.0 this gives 1.12; from 1.5 it would give 1.68 and stops at 1.6.
    setSizeForScale (clampScale (currentScale * stepUp));
}
