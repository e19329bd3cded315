#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

using ParameterList = std::vector<std::unique_ptr<juce::RangedAudioParameter>>;

// The 60 parameters in host order, freshly made: each still holds the exact
// default it was constructed with.
ParameterList makeParameterList();
