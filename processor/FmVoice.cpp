#include "processor/FmVoice.h"

FmVoice::FmVoice (juce::AudioProcessorValueTreeState&, const std::atomic<float>*, const std::atomic<float>*) {}
