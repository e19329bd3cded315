#pragma once

#include "presets/tools/BankFigures.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

// The chord phrase's loudness of every preset as one bar, the presets grouped
// by category with each category's target and allowed band behind its bars.
juce::Image drawLoudnessChart (const std::vector<BankFigures>& figures);
