#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// The built VST3 bundle, loaded the way a host loads it.
struct LoadedPlugin
{
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::String error;
};

// Scans the bundle at the build tree's path and creates a fresh instance for the
// given rate and block size; a test that renders calls prepareToPlay itself, as
// a host does. Each call makes a new instance.
LoadedPlugin loadBuiltPlugin (double sampleRate = 48000.0, int blockSize = 512);

// The path of the bundle that the build produced.
juce::File builtBundle();

// The instance's parameter of that name, or null.
juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance& plugin, const juce::String& name);

// The module binary inside a bundle, in this platform's layout.
juce::File bundleBinary (const juce::File& bundle);

// The path a host of this platform hands the framework's VST3 hosting.
juce::File bundlePathForHosting (const juce::File& bundle);
