#include <gtest/gtest.h>

#include "processor/AllNotesSound.h"
#include "processor/FmSynthAudioProcessor.h"
#include "processor/FmSynthesiser.h"
#include "processor/FmVoice.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <random>
#include <vector>

// The synthesiser steps its voices' envelopes together before each voice
// renders. Against a synthesiser that lets every voice render by itself, as
// the framework does, it must give the same output to the bit: through
// chords, releases, voices ending inside a block, steals, notes at every
// offset and blocks shorter and longer than a voice's chunk; and with more
// voices than step together, the rest stepping their own.
namespace
{
constexpr int voiceCount = 16;
constexpr double sampleRate = 48000.0;

// The framework's rendering: each voice in turn, nothing stepped ahead.
class OneVoiceAtATime : public FmSynthesiser
{
public:
    using FmSynthesiser::FmSynthesiser;

protected:
    using FmSynthesiser::renderVoices;
    void renderVoices (juce::AudioBuffer<float>& buffer, int startSample, int numSamples) override
    {
        for (auto* voice : voices)
            voice->renderNextBlock (buffer, startSample, numSamples);
    }
};

template <typename Synth>
void setUp (Synth& synth, FmSynthAudioProcessor& processor, int voices)
{
    for (int i = 0; i < voices; ++i)
        synth.addVoice (new FmVoice (processor.parameters, &processor.pitchBendValue, &processor.modWheelValue));
    synth.addSound (new AllNotesSound());
    synth.setCurrentPlaybackSampleRate (sampleRate);
}

struct SoundCase
{
    const char* name;
    float attack, decay, sustain, release, pitchDepth, wheel;
};

void PrintTo (const SoundCase& c, std::ostream* os) { *os << c.name; }

class FmSynthesiserRendering : public ::testing::TestWithParam<SoundCase>
{
protected:
    FmSynthAudioProcessor processor;

    void set (const juce::String& id, float plainValue)
    {
        auto* p = processor.parameters.getParameter (id);
        ASSERT_NE (p, nullptr) << id;
        p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
    }
};

std::uint32_t bits (float x) { return std::bit_cast<std::uint32_t> (x); }

// Random chords, single notes and releases at random offsets, in blocks of
// random sizes, into both synthesisers; their outputs must agree to the bit.
// Returns the share of the samples that sounded.
double playTheSame (FmSynthesiser& together, FmSynthesiser& alone)
{
    long sounding = 0, total = 0;
    std::mt19937 random (11);
    const std::array<int, 9> blockSizes { 1, 17, 31, 64, 255, 256, 300, 512, 1024 };
    std::uniform_int_distribution<size_t> pickSize (0, blockSizes.size() - 1);
    std::uniform_int_distribution<int> pickNote (36, 96);
    std::uniform_int_distribution<int> pickCount (1, 16);
    std::uniform_real_distribution<float> pickChance (0.0f, 1.0f);
    std::vector<int> held;

    for (int block = 0; block < 600; ++block)
    {
        const int size = blockSizes[pickSize (random)];
        juce::MidiBuffer midi;
        const int events = pickChance (random) < 0.08f ? pickCount (random) : 0;
        // In time order, so that a note is released after it starts.
        std::uniform_int_distribution<int> pickOffset (0, size - 1);
        std::vector<int> offsets;
        for (int e = 0; e < events; ++e)
            offsets.push_back (pickChance (random) < 0.5f ? 0 : pickOffset (random));
        std::sort (offsets.begin(), offsets.end());
        for (const int offset : offsets)
        {
            if (held.empty() || pickChance (random) < 0.5f)
            {
                const int note = pickNote (random);
                held.push_back (note);
                midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.2f + 0.8f * pickChance (random)), offset);
            }
            else
            {
                std::uniform_int_distribution<size_t> pickHeld (0, held.size() - 1);
                const auto at = held.begin() + static_cast<std::ptrdiff_t> (pickHeld (random));
                midi.addEvent (juce::MidiMessage::noteOff (1, *at), offset);
                held.erase (at);
            }
        }
        if (pickChance (random) < 0.05f)
        {
            midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);
            held.clear();
        }

        juce::AudioBuffer<float> a (2, size), b (2, size);
        a.clear();
        b.clear();
        together.renderNextBlock (a, midi, 0, size);
        alone.renderNextBlock (b, midi, 0, size);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < size; ++i)
            {
                EXPECT_EQ (bits (a.getSample (ch, i)), bits (b.getSample (ch, i)))
                    << "block " << block << " of " << size << " samples, channel " << ch << ", sample " << i;
                if (::testing::Test::HasFailure())
                    return 0.0;
                sounding += a.getSample (ch, i) != 0.0f ? 1 : 0;
                ++total;
            }
    }
    return static_cast<double> (sounding) / static_cast<double> (total);
}
}

TEST_P (FmSynthesiserRendering, givesTheBitsOfEachVoiceRenderingAlone)
{
    const auto& sound = GetParam();
    // Each operator a little slower than the one before, so that their
    // segments end on different samples.
    for (int n = 1; n <= 4; ++n)
    {
        const auto op = "op" + juce::String (n) + "_";
        const auto scale = static_cast<float> (n);
        set (op + "attack", sound.attack * scale);
        set (op + "decay", sound.decay * scale);
        set (op + "sustain", sound.sustain / scale);
        set (op + "release", sound.release * scale);
    }
    set ("pitch_attack", sound.attack);
    set ("pitch_depth", sound.pitchDepth);
    processor.modWheelValue = sound.wheel;

    for (const int voices : { voiceCount, voiceCount + 4 })
    {
        SCOPED_TRACE (testing::Message() << voices << " voices");
        FmSynthesiser together (voices);
        OneVoiceAtATime alone (voices);
        setUp (together, processor, voices);
        setUp (alone, processor, voices);
        // Not a comparison of silences.
        EXPECT_GT (playTheSame (together, alone), 0.5);
    }
}

INSTANTIATE_TEST_SUITE_P (Sounds, FmSynthesiserRendering,
                          ::testing::Values (SoundCase { "shortSegments", 0.001f, 0.002f, 0.5f, 0.003f, 0.0f, 0.0f },
                                             SoundCase { "sustainNearSilence", 0.002f, 0.004f, 0.0012f, 0.002f, 0.0f, 0.0f },
                                             SoundCase { "pitchEnvelopeAndWheel", 0.004f, 0.01f, 0.7f, 0.02f, 12.0f, 0.6f },
                                             SoundCase { "slowEnvelopes", 0.05f, 0.2f, 0.3f, 0.3f, -5.0f, 1.0f }),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });
