#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "processor/VoiceSettings.h"

// The framework's synthesiser, with the voices' shared settings read once
// before each pass over the voices rather than by every voice in turn.
class VoiceSynthesiser : public juce::Synthesiser
{
public:
    explicit VoiceSynthesiser (VoiceSettings& sharedSettings) : settings (sharedSettings) {}

protected:
    void renderVoices (juce::AudioBuffer<float>& buffer, int startSample, int numSamples) override
    {
        settings.refresh();
        juce::Synthesiser::renderVoices (buffer, startSample, numSamples);
    }
    using juce::Synthesiser::renderVoices;

private:
    VoiceSettings& settings;
};
