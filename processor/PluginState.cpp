#include "processor/FmSynthAudioProcessor.h"

// Placeholder until plug-in state lands.
void FmSynthAudioProcessor::getStateInformation (juce::MemoryBlock&) {}
void FmSynthAudioProcessor::setStateInformation (const void*, int) {}
