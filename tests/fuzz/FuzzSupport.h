#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/FmSynthAudioProcessor.h"

// What every fuzz target needs before its first input: a throw-away HOME, so
// no processor touches the real data folder, and the framework's message
// manager, which the parameter tree's timer expects.
namespace FuzzSupport
{
void initialise();

// Stops the run with a message: libFuzzer records the input as a crash.
void require (bool condition, const char* what);

// Every parameter holds a normalised value from 0 to 1 and the preset index
// names a preset or none.
void requireSaneProcessor (FmSynthAudioProcessor& processor);

// Plays a note through a few blocks and requires every sample to be finite.
void requireFiniteAudio (FmSynthAudioProcessor& processor);
} // namespace FuzzSupport
