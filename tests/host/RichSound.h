#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// A sound that takes every loop of the engine: all four waveforms, an
// algorithm with modulators, the pitch envelope, the LFO, the filter and
// every effect, with both wheels moving. Rendered through the built module;
// the samples come interleaved, left then right. Empty when the module does
// not load.
std::vector<float> renderRichSound();

// The same, written to a file as raw floats, for a second process to compare:
// the module picks its instruction set once, when it loads.
bool writeRichSound (const juce::File& file);
std::vector<float> readRichSound (const juce::File& file);
