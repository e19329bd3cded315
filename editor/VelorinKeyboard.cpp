#include "editor/VelorinKeyboard.h"

#include "editor/Palette.h"
#include "processor/FmSynthAudioProcessor.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int lowestNote = 36;
constexpr int highestNote = 96;
constexpr int numWhiteKeys = 36;
constexpr int midiChannel = 1;
constexpr int animationHz = 60;

constexpr float blackKeyWidthShare = 0.62f;
constexpr float blackKeyHeightShare = 0.62f;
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
constexpr float visibleGlow = 0.01f;

constexpr float keyCorner = 3.0f;
constexpr float haloWidthInKeys = 2.6f;
const juce::Colour cLabelColour { 0xff55555fu };

constexpr bool isBlack (int note)
{
    const auto pitchClass = note % 12;
    return pitchClass == 1 || pitchClass == 3 || pitchClass == 6 || pitchClass == 8 || pitchClass == 10;
}

// White index of every key: that of the white note itself, or of the white
// note just under a black one.
constexpr auto whiteIndexTable = [] {
    std::array<int, highestNote + 1> table {};
    int index = -1;
    for (int note = lowestNote; note <= highestNote; ++note)
    {
        if (! isBlack (note))
            ++index;
        table[static_cast<size_t> (note)] = index;
    }
    return table;
}();

constexpr auto whiteNoteTable = [] {
    std::array<int, numWhiteKeys> table {};
    for (int note = lowestNote; note <= highestNote; ++note)
        if (! isBlack (note))
            table[static_cast<size_t> (whiteIndexTable[static_cast<size_t> (note)])] = note;
    return table;
}();

static_assert (whiteIndexTable[highestNote] == numWhiteKeys - 1);

constexpr int whiteIndex (int note)
{
    return whiteIndexTable[static_cast<size_t> (note)];
}

constexpr int whiteNoteAt (int index)
{
    return whiteNoteTable[static_cast<size_t> (index)];
}

float mouseVelocity (float y, int height)
{
    return lowestMouseVelocity
         + mouseVelocitySpan * std::clamp (y / static_cast<float> (std::max (height, 1)), 0.0f, 1.0f);
}

struct KeyGeometry
{
    float whiteW, blackW, blackH, height;

    explicit KeyGeometry (const juce::Component& keyboard)
        : whiteW (static_cast<float> (keyboard.getWidth()) / numWhiteKeys),
          blackW (blackKeyWidthShare * whiteW),
          blackH (blackKeyHeightShare * static_cast<float> (keyboard.getHeight())),
          height (static_cast<float> (keyboard.getHeight()))
    {
    }

    float centreX (int note) const
    {
        const auto k = static_cast<float> (whiteIndex (note));
        return isBlack (note) ? (k + 1.0f) * whiteW : (k + 0.5f) * whiteW;
    }

    juce::Rectangle<float> whiteKey (int note) const
    {
        return { static_cast<float> (whiteIndex (note)) * whiteW + 0.5f, 0.0f, whiteW - 1.0f, height };
    }

    juce::Rectangle<float> blackKey (int note) const
    {
        return { centreX (note) - blackW / 2.0f, 0.0f, blackW, blackH };
    }

    juce::Rectangle<float> key (int note) const
    {
        return isBlack (note) ? blackKey (note) : whiteKey (note);
    }

    // Everything a key paints of itself, its outline included (half a unit
    // outside its edge), with a unit to spare.
    juce::Rectangle<float> keyOutline (int note) const
    {
        return key (note).expanded (1.0f);
    }

    // Centred on the keyboard's top edge.
    juce::Rectangle<float> halo (int note) const
    {
        const auto haloW = haloWidthInKeys * whiteW;
        return { centreX (note) - haloW / 2.0f, -0.32f * haloW, haloW, 0.64f * haloW };
    }
};

juce::ColourGradient verticalGradient (juce::Colour top, juce::Colour bottom, float bottomY)
{
    return juce::ColourGradient (top, 0.0f, 0.0f, bottom, 0.0f, bottomY, false);
}

// The lower part of a lit key catches a soft white highlight.
void paintHighlight (juce::Graphics& g, juce::Rectangle<float> key, float inset, float topShare,
                     float corner, juce::Colour colour)
{
    const auto top = key.getHeight() * topShare;
    const auto area = juce::Rectangle<float> (key.getX() + inset, key.getY() + top,
                                              std::max (key.getWidth() - 2.0f * inset, 0.0f),
                                              std::max (key.getHeight() - top - inset, 0.0f));
    g.setColour (colour);
    g.fillRoundedRectangle (area, corner);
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
void repaintHalo (juce::Component& keyboard, const KeyGeometry& keys, int note)
{
    const auto halo = keys.halo (note).getIntersection (keyboard.getLocalBounds().toFloat());
    const auto pixel = 1.5f / std::max (juce::Component::getApproximateScaleFactorForComponent (&keyboard), 0.1f);
    if (! topIsOnWholePixels (keyboard))
        keyboard.repaint (halo.withHeight (pixel).getSmallestIntegerContainer());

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
        keyboard.repaint (gap.getIntersection (halo).getSmallestIntegerContainer());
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
        shownLooks[static_cast<size_t> (note - lowestNote)] = lookOf (note);
    processor.keyboardState.addListener (this);
    startTimerHz (animationHz);
}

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
    if (position.y < keys.blackH)
        for (int note = lowestNote + 1; note <= highestNote; ++note)
            if (isBlack (note) && std::abs (position.x - keys.centreX (note)) <= keys.blackW / 2.0f)
                return note;

    const auto k = std::clamp (static_cast<int> (position.x / keys.whiteW), 0, numWhiteKeys - 1);
    return whiteNoteAt (k);
}

void VelorinKeyboard::playNote (int note, float velocity)
{
    if (note == mouseNote)
        return;
    if (mouseNote >= 0)
        processor.keyboardState.noteOff (midiChannel, mouseNote, 0.0f);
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
    if (midiNoteNumber < 0 || midiNoteNumber >= numNotes)
        return;
    lit[static_cast<size_t> (midiNoteNumber)].store (true);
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
    auto& shown = shownLooks[static_cast<size_t> (note - lowestNote)];
    if (look == shown)
        return;
    const KeyGeometry keys (*this);
    if (look.withHalo ({}) != shown.withHalo ({}))
        repaint (keys.keyOutline (note).getSmallestIntegerContainer());
    if (look.halo != shown.halo)
        repaintHalo (*this, keys, note);
    shown = look;
}

VelorinKeyboard::KeyLook VelorinKeyboard::lookOf (int note) const
{
    const auto gl = glow[static_cast<size_t> (note)];
    KeyLook look;
    look.glowing = gl > visibleGlow;
    if (isBlack (note))
    {
        look.top = Palette::blackKeyTop.interpolatedWith (Palette::accent, 0.85f * gl);
        look.bottom = Palette::blackKeyBottom.interpolatedWith (Palette::accent, 0.65f * gl);
        look.highlight = look.glowing ? juce::Colours::white.withAlpha (0.3f * gl) : juce::Colour();
    }
    else
    {
        look.top = Palette::whiteKeyTop.interpolatedWith (Palette::accent, 0.55f * gl);
        look.bottom = Palette::whiteKeyBottom.interpolatedWith (Palette::accent, 0.95f * gl);
        look.highlight = look.glowing ? juce::Colours::white.withAlpha (0.35f * gl) : juce::Colour();
        look.label = cLabelColour.interpolatedWith (Palette::background, gl);
    }
    look.halo = look.glowing ? Palette::accent.withAlpha (0.16f * gl) : juce::Colour();
    return look;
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
        {
            juce::Path shape;
            shape.addRoundedRectangle (keys.key (n), keyCorner);
            auto& stroke = outlines.paths[static_cast<size_t> (n - lowestNote)];
            stroke.clear();
            juce::PathStrokeType (1.0f).createStrokedPath (stroke, shape, {}, screenScale);
        }
        outlines.size = getLocalBounds();
        outlines.screenScale = screenScale;
    }
    return outlines.paths[static_cast<size_t> (note - lowestNote)];
}

void VelorinKeyboard::paint (juce::Graphics& g)
{
    const KeyGeometry keys (*this);
    const auto screenScale = g.getInternalContext().getPhysicalPixelScaleFactor();

    for (int note = lowestNote; note <= highestNote; ++note)
    {
        const auto look = lookOf (note);
        if (! look.glowing)
            continue;
        const auto halo = keys.halo (note);
        paintWithin (g, halo, [&] {
            g.setColour (look.halo);
            g.fillEllipse (halo);
        });
    }

    for (int note = lowestNote; note <= highestNote; ++note)
    {
        if (isBlack (note))
            continue;
        const auto look = lookOf (note);
        const auto key = keys.whiteKey (note);
        paintWithin (g, keys.keyOutline (note), [&] {
            g.setGradientFill (verticalGradient (look.top, look.bottom, keys.height));
            g.fillRoundedRectangle (key, keyCorner);
            if (look.glowing)
                paintHighlight (g, key, 3.0f, 0.62f, keyCorner, look.highlight);
            g.setColour (Palette::mutedOutline);
            g.fillPath (outlineOf (note, screenScale));

            if (note % 12 == 0)
            {
                g.setColour (look.label);
                g.setFont (juce::Font (10.0f, juce::Font::bold));
                g.drawText ("C" + juce::String (note / 12 - 1),
                            juce::Rectangle<float> (key.getX(), keys.height - 16.0f, key.getWidth(), 14.0f),
                            juce::Justification::centred, true);
            }
        });
    }

    for (int note = lowestNote; note <= highestNote; ++note)
    {
        if (! isBlack (note))
            continue;
        const auto look = lookOf (note);
        const auto key = keys.blackKey (note);
        paintWithin (g, keys.keyOutline (note), [&] {
            g.setGradientFill (verticalGradient (look.top, look.bottom, keys.blackH));
            g.fillRoundedRectangle (key, keyCorner);
            if (look.glowing)
                paintHighlight (g, key, 2.5f, 0.66f, 2.5f, look.highlight);
            g.setColour (Palette::background);
            g.fillPath (outlineOf (note, screenScale));

            if (! look.glowing)
            {
                g.setColour (Palette::modulator.withAlpha (0.35f));
                g.fillRect (juce::Rectangle<float> (key.getX() + 2.0f, 2.0f, key.getWidth() - 4.0f, 2.0f));
            }
        });
    }
}
