#include "processor/FmSynthAudioProcessor.h"

// Placeholder until favorites land.
juce::String FmSynthAudioProcessor::getPresetKey (int) const { return {}; }
std::vector<int> FmSynthAudioProcessor::getFavoriteIndices() const { return {}; }
bool FmSynthAudioProcessor::isFavorite (int) const { return false; }
void FmSynthAudioProcessor::toggleFavorite (int) {}
void FmSynthAudioProcessor::loadFavorites() {}
void FmSynthAudioProcessor::saveFavorites() {}
