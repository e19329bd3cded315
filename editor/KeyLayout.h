#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

// Where the keyboard's 61 keys (notes 36 to 96) lie, in the keyboard's own
// coordinates: 36 white keys side by side, the black keys centred on the
// boundaries between them, from the top edge.
namespace keylayout
{
constexpr int lowestNote = 36;
constexpr int highestNote = 96;
constexpr int numKeys = highestNote - lowestNote + 1;
constexpr int numWhiteKeys = 36;

constexpr float blackKeyWidthShare = 0.62f;
constexpr float blackKeyHeightShare = 0.62f;
constexpr float keyCorner = 3.0f;
constexpr float haloWidthInKeys = 2.6f;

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

constexpr size_t keyIndex (int note)
{
    return static_cast<size_t> (note - lowestNote);
}

struct KeyGeometry
{
    float whiteW, blackW, blackH, height;

    KeyGeometry (float width, float keyboardHeight)
        : whiteW (width / numWhiteKeys),
          blackW (blackKeyWidthShare * whiteW),
          blackH (blackKeyHeightShare * keyboardHeight),
          height (keyboardHeight)
    {
    }

    explicit KeyGeometry (const juce::Component& keyboard)
        : KeyGeometry (static_cast<float> (keyboard.getWidth()), static_cast<float> (keyboard.getHeight()))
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
} // namespace keylayout
