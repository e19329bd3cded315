#pragma once

#include <juce_core/juce_core.h>

#include <vector>

#include "presets/PresetValue.h"

// One user preset as read from its file.
struct UserPreset
{
    juce::String name;
    juce::File file;
    std::vector<PresetValue> values;
};
