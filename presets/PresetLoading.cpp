#include "processor/FmSynthAudioProcessor.h"

// Placeholder until preset loading lands.
void FmSynthAudioProcessor::loadPreset (int) {}
void FmSynthAudioProcessor::captureSnapshot() {}
bool FmSynthAudioProcessor::isPresetModified() const { return false; }
