#include <gtest/gtest.h>

#include "processor/FmSynthAudioProcessor.h"
#include "support/TemporaryHome.h"

#include <cmath>
#include <vector>

namespace
{
constexpr int blockSize = 32;
constexpr double secondsPlayed = 0.4;

// One voice at full level gives at most 4 x 0.7 (four carriers at full level)
// x 1.5 (tremolo); the resonance lifts a partial by at most q = 10.
constexpr float loudestFilteredNote = 4.0f * 0.7f * 1.5f * 10.0f;

struct FilterCase
{
    int type; // 1 lowpass, 2 highpass
    float cutoff, resonance, brightness, wheel;
};

std::vector<FilterCase> everyCase()
{
    std::vector<FilterCase> cases;
    for (const int type : { 1, 2 })
        for (const float cutoff : { 20.0f, 1000.0f, 9000.0f, 12000.0f, 18000.0f, 20000.0f })
            for (const float resonance : { 0.5f, 0.707f, 10.0f })
                for (const float end : { 0.0f, 1.0f })
                    cases.push_back ({ type, cutoff, resonance, end, end });
    return cases;
}

void setPlain (FmSynthAudioProcessor& processor, const char* id, float plain)
{
    auto* parameter = processor.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
}

struct Played
{
    float peak = 0.0f;
    int silentBlocks = 0; // blocks of exact silence while the note is held
    bool finite = true;
};

Played playFullLevelNote (double sampleRate, const FilterCase& c)
{
    TemporaryHome home;
    FmSynthAudioProcessor processor;
    setPlain (processor, "filter_type", static_cast<float> (c.type));
    setPlain (processor, "filter_cutoff", c.cutoff);
    setPlain (processor, "filter_reso", c.resonance);
    setPlain (processor, "macro_brightness", c.brightness);
    setPlain (processor, "master", 1.0f);
    processor.modWheelValue = c.wheel;
    processor.modWheelSmoothed = c.wheel;
    processor.prepareToPlay (sampleRate, blockSize);

    Played played;
    juce::AudioBuffer<float> buffer (2, blockSize);
    const int blocks = static_cast<int> (sampleRate * secondsPlayed) / blockSize;
    for (int block = 0; block < blocks; ++block)
    {
        juce::MidiBuffer midi;
        if (block == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 69, 1.0f), 0);
        processor.processBlock (buffer, midi);

        bool silent = true;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
            {
                const float x = buffer.getSample (ch, i);
                played.finite = played.finite && std::isfinite (x);
                played.peak = std::max (played.peak, std::abs (x));
                silent = silent && x == 0.0f;
            }
        played.silentBlocks += block > 0 && silent ? 1 : 0;
    }
    return played;
}

class FilterStability : public ::testing::TestWithParam<double>
{
};
}

// Every filter setting at the ends of Brightness and the wheel stays finite
// and bounded, at every rate, and is never silenced by the output guard.
TEST_P (FilterStability, aFullLevelNoteStaysFiniteAndBoundedInEverySetting)
{
    const double sampleRate = GetParam();
    for (const auto& c : everyCase())
    {
        SCOPED_TRACE (testing::Message() << sampleRate << " Hz, type " << c.type << ", cutoff " << c.cutoff
                                         << ", resonance " << c.resonance << ", Brightness and wheel " << c.brightness);
        const auto played = playFullLevelNote (sampleRate, c);
        EXPECT_TRUE (played.finite);
        EXPECT_LE (played.peak, loudestFilteredNote);
        EXPECT_EQ (played.silentBlocks, 0) << "the guard must never have had to step in";
    }
}

INSTANTIATE_TEST_SUITE_P (Rates, FilterStability, ::testing::Values (22050.0, 32000.0, 44100.0, 48000.0, 96000.0),
                          [] (const auto& rate) { return std::to_string (static_cast<int> (rate.param)) + "Hz"; });

// Rates from 43478 Hz up keep their whole cutoff range: the highest cutoff
// gives the same coefficients as before.
TEST (FilterStability, fromFortyFourPointOneKilohertzUpTheHighestCutoffIsUntouched)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        BiquadFilter filter;
        filter.type = 1;
        filter.cutoff = 20000.0f;
        filter.q = 10.0f;
        filter.prepare (rate);

        const float w = 20000.0f * 6.2831855f / static_cast<float> (rate);
        const float alpha = std::sin (w) / 20.0f;
        EXPECT_EQ (filter.a2, (1.0f - alpha) / (1.0f + alpha)) << rate;
        EXPECT_EQ (filter.a1, -2.0f * std::cos (w) / (1.0f + alpha)) << rate;
    }
}
