#pragma once

#include <juce_core/juce_core.h>

// One (parameter id, plain value) pair; a choice parameter carries its 0-based index.
struct PresetValue
{
    juce::String id;
    float value = 0.0f;
};
