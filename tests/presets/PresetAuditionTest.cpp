/*
 * Plays one note through each factory preset and checks that the output is finite, audible while
 * held and never too loud. Each audition builds its own processor, so no sound or setting carries
 * over between presets. Samples are sorted into a held and a release part as they are rendered,
 * and the test judges the two separately, because a fading tail would pull down the average level.
 */
#include <gtest/gtest.h>

#include "presets/FactoryPresets.h"
#include "processor/FmSynthAudioProcessor.h"
#include "support/TemporaryHome.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int heldSamples = 48000;         // one second
constexpr int releaseSamples = 4 * 48000;  // enough for every tail to settle or keep ringing safely
constexpr int bassNote = 36;               // C2
constexpr int otherNote = 60;              // middle C
constexpr float maxPeak = 1.9952623f;      // +6 dBFS
constexpr float audibleRms = 0.001f;       // -60 dBFS

struct Levels
{
    float peak = 0.0f;
    double sumOfSquares = 0.0;
    long count = 0;
    bool allFinite = true;

    // The separate finite flag is needed because std::max keeps the old peak when the new sample
    // is NaN, so the peak alone would not show it.
    void add (float sample)
    {
        allFinite = allFinite && std::isfinite (sample);
        peak = std::max (peak, std::abs (sample));
        sumOfSquares += (double) sample * sample;
        ++count;
    }

    // Both channels feed the same count, so this is the level averaged over left and right. With
    // no samples it is 0 rather than a division by zero.
    float rms() const { return count > 0 ? (float) std::sqrt (sumOfSquares / (double) count) : 0.0f; }
};

struct Audition
{
    Levels held, release;
};

// Silence reads as -200 dB instead of minus infinity, which keeps the recorded figures numeric.
float toDecibels (float gain)
{
    return juce::Decibels::gainToDecibels (gain, -200.0f);
}

// One note at full velocity held for a second, then released, through the
// whole block path of a freshly loaded processor.
Audition audition (int presetIndex)
{
    FmSynthAudioProcessor processor;
    processor.loadPreset (presetIndex);
    processor.prepareToPlay (sampleRate, blockSize);

    const auto& preset = factoryPresets[(size_t) presetIndex];
    const int note = std::string (preset.category) == "Bass" ? bassNote : otherNote;

    Audition result;
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (int start = 0; start < heldSamples + releaseSamples; start += blockSize)
    {
        midi.clear();
        if (start == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 127), 0);
        // True for exactly one block. With these sizes it is the one starting at 47616, and the
        // note ends at its sample 384, so the held part is exactly 48000 samples per channel.
        if (start <= heldSamples && heldSamples < start + blockSize)
            midi.addEvent (juce::MidiMessage::noteOff (1, note), heldSamples - start);

        processor.processBlock (buffer, midi);
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < blockSize; ++i)
                (start + i < heldSamples ? result.held : result.release).add (buffer.getSample (ch, i));
    }
    return result;
}

class PresetAudition : public ::testing::TestWithParam<int>
{
protected:
    // Being a fixture member, it exists before the test body creates a processor and outlasts it.
    TemporaryHome home;
};

// Padding to three digits makes the names sort in bank order, as in 007 before 010. Characters
// outside the list are dropped, not replaced.
std::string presetTestName (const ::testing::TestParamInfo<int>& info)
{
    auto name = juce::String (info.param).paddedLeft ('0', 3) + "_" + factoryPresets[(size_t) info.param].name;
    return name.retainCharacters ("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_").toStdString();
}
} // namespace

TEST_P (PresetAudition, soundsFiniteAudibleAndBelowSixDecibelsOverFullScale)
{
    const auto result = audition (GetParam());
    const auto& preset = factoryPresets[(size_t) GetParam()];

    // Recorded before the checks, so the test report carries the levels of failing presets too.
    RecordProperty ("peak_dbfs", juce::String (toDecibels (result.held.peak), 1).toStdString());
    RecordProperty ("rms_dbfs", juce::String (toDecibels (result.held.rms()), 1).toStdString());

    EXPECT_TRUE (result.held.allFinite) << preset.name;
    EXPECT_TRUE (result.release.allFinite) << preset.name;
    EXPECT_GT (result.held.rms(), audibleRms) << preset.name << " is silent in its held second";
    EXPECT_LT (result.held.peak, maxPeak) << preset.name;
    EXPECT_LT (result.release.peak, maxPeak) << preset.name;
}

INSTANTIATE_TEST_SUITE_P (FactoryBank, PresetAudition, ::testing::Range (0, numFactoryPresets), presetTestName);
