#pragma once

#include "presets/tools/StereoSignal.h"

#include <vector>

// A phrase played on one factory preset: the notes start together at the first
// sample and are released together, then the rendering runs on for the tail.
struct PresetPhrase
{
    std::vector<int> notes;
    double heldSeconds = 2.0;
    double tailSeconds = 3.0;
};

inline constexpr double phraseSampleRate = 48000.0;
inline constexpr int phraseVelocity = 100;

// Renders the phrase through a fresh processor that has loaded the preset,
// with master volume as it stands after construction, at 48 kHz.
StereoSignal renderPhrase (int presetIndex, const PresetPhrase& phrase);

int noteOffSample (const PresetPhrase& phrase);
