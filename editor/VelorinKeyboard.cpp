#include "editor/VelorinKeyboard.h"

#include "editor/ScreenPixels.h"
#include "processor/FmSynthAudioProcessor.h"

#include <algorithm>
#include <cmath>

using namespace keylayout;

namespace
{
constexpr int midiChannel = 1;
constexpr int animationHz = 60;

constexpr float lowestMouseVelocity = 0.45f;
constexpr float mouseVelocitySpan = 0.55f;
constexpr float lowestDisplayVelocity = 0.35f;
constexpr float displayVelocitySpan = 0.65f;

constexpr float phaseStep = 0.11f;
constexpr float pulseCentre = 0.82f;
constexpr float pulseDepth = 0.18f;
constexpr float glowRise = 0.45f;
constexpr float glowDecay = 0.9f;
constexpr float glowFloor = 0.004f;

// Striking lower on the key plays louder: 0.45 at the top edge, 0.725 halfway down and 1.0 at the
// bottom. The height is raised to at least 1 to avoid dividing by zero.
float mouseVelocity (float y, int height)
{
    return lowestMouseVelocity
         + mouseVelocitySpan * std::clamp (y / static_cast<float> (std::max (height, 1)), 0.0f, 1.0f);
}

// True when the keyboard's top edge falls on a whole row of screen pixels, so
// that the keys cover that row completely.
bool topIsOnWholePixels (const juce::Component& keyboard)
{
    const auto* top = keyboard.getTopLevelComponent();
    const auto* peer = keyboard.getPeer();
    const auto platformScale = peer != nullptr ? static_cast<float> (peer->getPlatformScaleFactor()) : 1.0f;
    const auto y = top->getLocalPoint (&keyboard, juce::Point<float>()).y * platformScale;
    return ! top->isTransformed() && std::abs (y - std::round (y)) < 1.0e-3f;
}

// The keys are opaque and painted over the halo, so it shows only along the
// keyboard's top row of pixels, unless that is a whole row, and in the gaps
// and top corners between white keys that no black key covers. Only there is
// it repainted; every rectangle keeps a pixel and a half to spare, at whatever
// scale the screen shows it.
template <typename Refresh>
void repaintHalo (const juce::Component& keyboard, const KeyGeometry& keys, int note, Refresh&& refresh)
{
    const auto halo = keys.halo (note).getIntersection (keyboard.getLocalBounds().toFloat());
    const auto pixel = 1.5f / std::max (juce::Component::getApproximateScaleFactorForComponent (&keyboard), 0.1f);
    if (! topIsOnWholePixels (keyboard))
        refresh (halo.withHeight (pixel).getSmallestIntegerContainer());

    const auto gapReach = 0.5f + keyCorner + pixel;
    for (int boundary = 0; boundary <= numWhiteKeys; ++boundary)
    {
        const auto x = static_cast<float> (boundary) * keys.whiteW;
        const auto coveredByBlackKey = boundary > 0 && boundary < numWhiteKeys
                                    && isBlack (whiteNoteAt (boundary - 1) + 1)
                                    && keys.blackW / 2.0f >= gapReach && halo.getBottom() <= keys.blackH - pixel;
        if (coveredByBlackKey || x + gapReach < halo.getX() || x - gapReach > halo.getRight())
            continue;
        const juce::Rectangle<float> gap (x - gapReach, 0.0f, 2.0f * gapReach, halo.getBottom());
        refresh (gap.getIntersection (halo).getSmallestIntegerContainer());
    }
}

// A repaint usually covers a few keys. Each shape is painted with the clip cut
// down to its own area: a shape filled against the whole repainted region
// would first have every gap between the repainted keys cut out of it.
template <typename PaintShape>
void paintWithin (juce::Graphics& g, juce::Rectangle<float> area, PaintShape&& paintShape)
{
    juce::Graphics::ScopedSaveState state (g);
    if (g.reduceClipRegion (area.getSmallestIntegerContainer()))
        paintShape();
}
} // namespace

VelorinKeyboard::VelorinKeyboard (FmSynthAudioProcessor& processorToUse)
    : processor (processorToUse)
{
    setName ("velorinKeyboard");
    for (int note = 0; note < numNotes; ++note)
    {
        lit[static_cast<size_t> (note)].store (false);
        displayVelocity[static_cast<size_t> (note)].store (0.0f);
    }
    for (int note = lowestNote; note <= highestNote; ++note)
        shownLooks[keyIndex (note)] = lookOf (note);
    // It paints the page beneath itself, so the page need not paint there first.
    setOpaque (true);
    processor.keyboardState.addListener (this);
    startTimerHz (animationHz);
}

// A note still held by the mouse is released here, or it would go on sounding after the keyboard
// is gone. The listener must be removed before the object dies, because the keyboard state
// outlives it.
VelorinKeyboard::~VelorinKeyboard()
{
    stopTimer();
    if (mouseNote >= 0)
        processor.keyboardState.noteOff (midiChannel, mouseNote, 0.0f);
    mouseNote = -1;
    processor.keyboardState.removeListener (this);
}

int VelorinKeyboard::noteAtPosition (juce::Point<float> position) const
{
    if (! getLocalBounds().toFloat().contains (position))
        return -1;

    const KeyGeometry keys (*this);
    // Black keys overlap the white ones, so they are tested first, and only above their lower
    // edge. The loop can skip `lowestNote` because it is white.
    if (position.y < keys.blackH)
        for (int note = lowestNote + 1; note <= highestNote; ++note)
            if (isBlack (note) && std::abs (position.x - keys.centreX (note)) <= keys.blackW / 2.0f)
                return note;

    // With white keys 20 wide, x = 50 gives index 2, which is note 40. The clamp keeps rounding at
    // the right edge from indexing past the last key.
    const auto k = std::clamp (static_cast<int> (position.x / keys.whiteW), 0, numWhiteKeys - 1);
    return whiteNoteAt (k);
}

void VelorinKeyboard::playNote (int note, float velocity)
{
    // Moving within one key does not retrigger it or change its velocity, and moving around
    // outside the keyboard repeats -1 without effect.
    if (note == mouseNote)
        return;
    if (mouseNote >= 0)
        processor.keyboardState.noteOff (midiChannel, mouseNote, 0.0f);
    // The old note is released before the new one starts, so dragging from 60 to 62 sends off 60,
    // then on 62.
    mouseNote = note;
    if (note >= 0)
        processor.keyboardState.noteOn (midiChannel, note, velocity);
}

void VelorinKeyboard::mouseDown (const juce::MouseEvent& event)
{
    mouseIsDown = true;
    playNote (noteAtPosition (event.position), mouseVelocity (event.position.y, getHeight()));
}

// Outside the keyboard the note is -1, which releases the held key; coming back
// onto a key plays it.
void VelorinKeyboard::mouseDrag (const juce::MouseEvent& event)
{
    if (mouseIsDown)
        playNote (noteAtPosition (event.position), mouseVelocity (event.position.y, getHeight()));
}

void VelorinKeyboard::mouseUp (const juce::MouseEvent&)
{
    mouseIsDown = false;
    if (mouseNote >= 0)
        processor.keyboardState.noteOff (midiChannel, mouseNote, 0.0f);
    mouseNote = -1;
}

void VelorinKeyboard::handleNoteOn (juce::MidiKeyboardState*, int, int midiNoteNumber, float velocity)
{
    // The arrays hold all 128 MIDI notes, more than are drawn, so a note outside the visible range
    // is stored without being shown.
    if (midiNoteNumber < 0 || midiNoteNumber >= numNotes)
        return;
    lit[static_cast<size_t> (midiNoteNumber)].store (true);
    // Quiet notes are lifted so that they still show: velocity 0 maps to 0.35, 0.5 to 0.675 and 1
    // to 1.
    displayVelocity[static_cast<size_t> (midiNoteNumber)].store (
        lowestDisplayVelocity + displayVelocitySpan * std::clamp (velocity, 0.0f, 1.0f));
}

void VelorinKeyboard::handleNoteOff (juce::MidiKeyboardState*, int, int midiNoteNumber, float)
{
    if (midiNoteNumber < 0 || midiNoteNumber >= numNotes)
        return;
    lit[static_cast<size_t> (midiNoteNumber)].store (false);
}

void VelorinKeyboard::timerCallback()
{
    phase += phaseStep;
    const auto pulse = pulseCentre + pulseDepth * std::sin (phase);

    for (int note = lowestNote; note <= highestNote; ++note)
    {
        auto& g = glow[static_cast<size_t> (note)];
        const auto before = g;
        if (lit[static_cast<size_t> (note)].load())
        {
            const auto target = displayVelocity[static_cast<size_t> (note)].load() * pulse;
            g += (target - g) * glowRise;
        }
        else
        {
            g *= glowDecay;
            if (g < glowFloor)
                g = 0.0f;
        }
        if (g != before)
            showLook (note);
    }
}

// A key is repainted only when a colour it is painted with changes; a glow
// that moves by less than one step of a colour leaves its pixels as they are.
// The rest of the keyboard, and the page beneath it, stay as they are too.
void VelorinKeyboard::showLook (int note)
{
    const auto look = lookOf (note);
    auto& shown = shownLooks[keyIndex (note)];
    if (look == shown)
        return;
    const KeyGeometry keys (*this);
    if (look.withHalo ({}) != shown.withHalo ({}))
        refresh (keys.keyOutline (note).getSmallestIntegerContainer());
    if (look.halo != shown.halo)
        repaintHalo (*this, keys, note, [this] (juce::Rectangle<int> area) { refresh (area); });
    shown = look;
}

void VelorinKeyboard::refresh (juce::Rectangle<int> area)
{
    picture.invalidate (area);
    repaint (area);
}

KeyLook VelorinKeyboard::lookOf (int note) const
{
    return keyLookAt (note, glow[static_cast<size_t> (note)]);
}

// Stroking 61 rounded rectangles was most of the work of every frame, so the
// outlines are stroked once for each size and screen scale. The stroke is the
// one the graphics context would make itself, so the pixels stay the same.
const juce::Path& VelorinKeyboard::outlineOf (int note, float screenScale)
{
    if (outlines.size != getLocalBounds() || outlines.screenScale != screenScale)
    {
        const KeyGeometry keys (*this);
        for (int n = lowestNote; n <= highestNote; ++n)
            outlines.paths[keyIndex (n)] = shapeOf (keys, n, KeyLayer::outline, screenScale);
        outlines.size = getLocalBounds();
        outlines.screenScale = screenScale;
    }
    return outlines.paths[keyIndex (note)];
}

// A glow changed other than by the animation (as a test may set it) has not
// been shown yet; it is, before the keys are painted.
void VelorinKeyboard::paint (juce::Graphics& g)
{
    KeyLooks looks;
    for (int note = lowestNote; note <= highestNote; ++note)
    {
        showLook (note);
        looks[keyIndex (note)] = shownLooks[keyIndex (note)];
    }
    if (picture.paint (g, *this, looks))
        return;
    paintBeneath (g);
    paintDirectly (g, looks);
}

void VelorinKeyboard::paintBeneath (juce::Graphics& g)
{
    auto* parent = getParentComponent();
    if (parent == nullptr)
        return;
    juce::Graphics::ScopedSaveState state (g);
    g.addTransform (transformToParent (*this).inverted());
    parent->paint (g);
}

void VelorinKeyboard::paintDirectly (juce::Graphics& g, const KeyLooks& looks)
{
    const KeyGeometry keys (*this);
    const auto screenScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    forEachLayer (looks, [&] (int note, KeyLayer layer) {
        const auto& look = looks[keyIndex (note)];
        paintWithin (g, layer == KeyLayer::halo ? keys.halo (note) : keys.keyOutline (note), [&] {
            if (! isShape (layer))
            {
                paintDetail (g, keys, note, layer, look);
                return;
            }
            const auto fill = fillOf (keys, note, layer, look);
            if (fill.isGradient())
                g.setGradientFill (fill.gradient());
            else
                g.setColour (fill.top);
            g.fillPath (layer == KeyLayer::outline ? outlineOf (note, screenScale)
                                                   : shapeOf (keys, note, layer, screenScale));
        });
    });
}
