#include "processor/FmSynthAudioProcessor.h"

// Placeholder until user preset files land.
void FmSynthAudioProcessor::scanUserPresets() {}
bool FmSynthAudioProcessor::parseUserPresetFile (const juce::File&, UserPreset&) { return false; }
bool FmSynthAudioProcessor::saveUserPreset (const juce::String&) { return false; }
bool FmSynthAudioProcessor::deleteUserPreset (int) { return false; }
juce::File FmSynthAudioProcessor::getUserPresetFile (const juce::String&) { return {}; }
juce::String FmSynthAudioProcessor::sanitisePresetName (const juce::String& name) { return name; }
juce::File FmSynthAudioProcessor::getDataDirectory() { return {}; }
