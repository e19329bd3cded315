#pragma once

#include <gtest/gtest.h>

#include "processor/FmSynthAudioProcessor.h"
#include "processor/FmVoice.h"

#include <vector>

// One voice on a real processor's parameter tree and wheel values, driven
// directly as the synthesiser would drive it.
class VoiceFixture : public ::testing::Test
{
protected:
    FmSynthAudioProcessor processor;
    FmVoice voice { processor.parameters, &processor.pitchBendValue, &processor.modWheelValue };

    void SetUp() override { voice.setCurrentPlaybackSampleRate (44100.0); }

    void set (const juce::String& id, float plainValue)
    {
        auto* p = processor.parameters.getParameter (id);
        ASSERT_NE (p, nullptr) << id;
        p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
    }

    void setEveryOperator (const juce::String& suffix, float plainValue)
    {
        for (int n = 1; n <= 4; ++n)
            set ("op" + juce::String (n) + "_" + suffix, plainValue);
    }

    // Renders numSamples into a mono buffer that starts at zero.
    std::vector<float> render (int numSamples)
    {
        juce::AudioBuffer<float> buffer (1, numSamples);
        buffer.clear();
        voice.renderNextBlock (buffer, 0, numSamples);
        return { buffer.getReadPointer (0), buffer.getReadPointer (0) + numSamples };
    }

    static float peak (const std::vector<float>& samples)
    {
        float m = 0.0f;
        for (auto s : samples)
            m = std::max (m, std::abs (s));
        return m;
    }
};
