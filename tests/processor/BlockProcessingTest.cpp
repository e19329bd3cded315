/*
 * Runs whole blocks through processBlock and checks the path from MIDI wheels and parameters to
 * filter settings, effect targets, master gain and runaway guard. BlockFixture supplies the
 * processor and can swap its voices for a scripted one, so the input is known sample by sample.
 * The strictest tests copy the filters and effects, pass the copies through referenceBlock and
 * demand the same samples from the processor. This needs the settings to be applied already, so a
 * block is run before the copies are taken.
 */
#include <gtest/gtest.h>

#include "tests/processor/BlockFixture.h"
#include "tests/processor/EffectsChainState.h"

#include <cmath>
#include <random>

namespace
{
// The level past which the guard takes a block for a runaway.
constexpr float unreachableLevel = 1.0e6f;

// The comparison is exact: the faintest tail counts as sound, and so does NaN, which is unequal to
// zero.
bool isSilent (const juce::AudioBuffer<float>& buffer)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (buffer.getSample (c, i) != 0.0f)
                return false;
    return true;
}

bool buffersAreZero (const EffectsChain& e)
{
    const auto zero = [] (const std::vector<float>& b) {
        return std::all_of (b.begin(), b.end(), [] (float v) { return v == 0.0f; });
    };
    bool ok = zero (e.chorusLine.left) && zero (e.chorusLine.right) && zero (e.delayLine.left) && zero (e.delayLine.right);
    // A comb also keeps a filter value outside its buffer, so that is checked separately.
    for (const auto& channel : e.reverb.channels)
    {
        for (const auto& comb : channel.combs)
            ok = ok && zero (comb.buffer) && comb.store == 0.0f;
        for (const auto& allpass : channel.allpasses)
            ok = ok && zero (allpass.buffer);
    }
    return ok;
}

// The plain per-sample path of one block after the synthesiser: filters,
// effects pair by pair, master gain, guard.
void referenceBlock (juce::AudioBuffer<float>& buffer, BiquadFilter& left, BiquadFilter& right,
                     EffectsChain& effects, float master)
{
    // Flushes denormal floats to zero within this scope. That changes the last bits of a fading
    // tail, so a bit-exact comparison depends on it.
    const juce::ScopedNoDenormals noDenormals;
    const int n = buffer.getNumSamples(), channels = buffer.getNumChannels();
    // Channels run one after another. Channel 0 has the left filter, and all others go through the
    // right one in turn, each continuing the history the previous one left.
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < n; ++i)
            buffer.setSample (c, i, (c == 0 ? left : right).processSample (buffer.getSample (c, i)));
    for (int i = 0; i < n && channels > 0; ++i)
    {
        float l = buffer.getSample (0, i);
        // With one channel the left sample feeds both effect inputs, and the right result is
        // dropped.
        float r = channels > 1 ? buffer.getSample (1, i) : l;
        effects.processSample (l, r);
        buffer.setSample (0, i, l);
        if (channels > 1)
            buffer.setSample (1, i, r);
    }
    bool runaway = false;
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < n; ++i)
        {
            buffer.setSample (c, i, buffer.getSample (c, i) * master);
            // Written as "not within the limit" because a comparison with NaN is false, so NaN
            // counts as a runaway too. A sample of exactly the limit passes.
            runaway = runaway || ! (std::abs (buffer.getSample (c, i)) <= unreachableLevel);
        }
    // The whole block is cleared, including the samples before the bad one, and the histories go
    // with it so the fault cannot return through feedback.
    if (runaway)
    {
        buffer.clear();
        left.reset();
        right.reset();
        effects.reset();
    }
}

void expectSameSamples (const juce::AudioBuffer<float>& actual, const juce::AudioBuffer<float>& expected)
{
    ASSERT_EQ (actual.getNumChannels(), expected.getNumChannels());
    for (int c = 0; c < actual.getNumChannels(); ++c)
        for (int i = 0; i < actual.getNumSamples(); ++i)
            ASSERT_TRUE (effects_state::same (actual.getSample (c, i), expected.getSample (c, i)))
                << "channel " << c << " sample " << i << ": " << actual.getSample (c, i) << " vs " << expected.getSample (c, i);
}

// What the scripted voice adds in the next block, without moving it on.
juce::AudioBuffer<float> upcomingInput (const ScriptedVoice& voice, int channels, int numSamples)
{
    juce::AudioBuffer<float> input (channels, numSamples);
    // The voice adds to a cleared buffer, and adding to 0.0f turns -0.0 into +0.0. The same sum
    // here keeps the inputs equal to the bit.
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < numSamples; ++i)
            input.setSample (c, i, 0.0f + voice.signal (c, voice.position + i));
    return input;
}
}

TEST (BlockProcessing, wheelMessagesSetTheSharedWheelValues)
{
    // Differs from every value a wheel or reset message produces below, so an untouched wheel is
    // recognisable.
    const float before = 0.5f;
    // A bend is (value - 8192) / 8192, so the top, 16383, falls just short of 1. The mod wheel is
    // value / 127. Controller 121 sets both to zero, and the channel makes no difference.
    struct Case { const char* name; std::vector<juce::MidiMessage> messages; float bend; float mod; };
    const Case cases[] = {
        { "bend centre", { juce::MidiMessage::pitchWheel (1, 8192) }, 0.0f, before },
        { "bend bottom, channel 16", { juce::MidiMessage::pitchWheel (16, 0) }, -1.0f, before },
        { "bend top", { juce::MidiMessage::pitchWheel (7, 16383) }, 8191.0f / 8192.0f, before },
        { "mod wheel full", { juce::MidiMessage::controllerEvent (1, 1, 127) }, before, 1.0f },
        { "mod wheel half, channel 16", { juce::MidiMessage::controllerEvent (16, 1, 64) }, before, 64.0f / 127.0f },
        { "reset after bend", { juce::MidiMessage::pitchWheel (1, 0), juce::MidiMessage::controllerEvent (3, 121, 0) }, 0.0f, 0.0f },
        { "bend after reset", { juce::MidiMessage::controllerEvent (1, 121, 0), juce::MidiMessage::pitchWheel (2, 16383) }, 8191.0f / 8192.0f, 0.0f },
        { "last of several wins", { juce::MidiMessage::controllerEvent (1, 1, 127), juce::MidiMessage::controllerEvent (1, 1, 0) }, before, 0.0f },
        { "other controller", { juce::MidiMessage::controllerEvent (1, 7, 100), juce::MidiMessage::noteOn (1, 60, 0.5f) }, before, before },
    };

    for (const auto& c : cases)
    {
        BlockFixture f;
        f.processor.prepareToPlay (44100.0, 256);
        f.processor.pitchBendValue = before;
        f.processor.modWheelValue = before;
        juce::MidiBuffer midi;
        int position = 0;
        // Rising positions keep the messages in the listed order, which the "last wins" and reset
        // cases depend on.
        for (const auto& m : c.messages)
            midi.addEvent (m, position += 10);

        f.run (256, midi);

        SCOPED_TRACE (c.name);
        EXPECT_EQ (f.processor.pitchBendValue.load(), c.bend);
        EXPECT_EQ (f.processor.modWheelValue.load(), c.mod);
        EXPECT_EQ (midi.getNumEvents(), static_cast<int> (c.messages.size())) << "events stay in the buffer";
    }
}

TEST (BlockProcessing, macrosAndModWheelMoveTheCutoffWithinItsClamps)
{
    // The cases fit a factor of 2 to the power 2 x (brightness - body): 1 and 0.5 give 2, so 1000
    // Hz becomes 2000. In the last case 20 Hz would drop to 5, is held at 20, and the wheel then
    // doubles it to 40. The upper limit of 20000 also holds after the wheel.
    struct Case { float brightness, body, cutoff, modWheel, expected; };
    const Case cases[] = {
        { 1.0f, 0.0f, 18000.0f, 0.0f, 20000.0f }, // factor 4, clamped
        { 1.0f, 0.0f, 18000.0f, 1.0f, 20000.0f },
        { 0.0f, 1.0f, 20.0f, 0.0f, 20.0f },       // factor 1/4, clamped
        { 1.0f, 0.5f, 1000.0f, 0.0f, 2000.0f },
        { 0.0f, 1.0f, 4000.0f, 0.0f, 1000.0f },
        { 0.5f, 0.5f, 1000.0f, 1.0f, 2000.0f },   // the wheel adds an octave
        { 0.0f, 1.0f, 20.0f, 1.0f, 40.0f },       // clamped before the wheel, not after
    };
    for (const auto& c : cases)
    {
        BlockFixture f;
        f.processor.prepareToPlay (44100.0, 64);
        f.set ("filter_type", 1.0f);
        f.set ("macro_brightness", c.brightness);
        f.set ("macro_body", c.body);
        f.set ("filter_cutoff", c.cutoff);
        f.processor.modWheelValue = c.modWheel;
        // Puts the smoothed value at its goal, otherwise the single block would see a wheel still
        // on its way.
        f.processor.modWheelSmoothed = c.modWheel;

        f.run (64);

        SCOPED_TRACE (testing::Message() << c.brightness << " " << c.body << " " << c.cutoff << " " << c.modWheel);
        EXPECT_FLOAT_EQ (f.processor.filterLeft.cutoff, c.expected);
        EXPECT_EQ (f.processor.filterRight.cutoff, f.processor.filterLeft.cutoff);
        EXPECT_EQ (f.processor.filterLeft.type, 1);
    }
}

TEST (BlockProcessing, resonanceReachesTheFilterClamped)
{
    for (const auto& [rawValue, expected] : { std::pair { 0.1f, 0.5f }, { 25.0f, 10.0f }, { 3.0f, 3.0f } })
    {
        BlockFixture f;
        f.processor.prepareToPlay (44100.0, 32);
        f.set ("filter_type", 2.0f);
        // Stored directly, because f.set goes through the parameter's own range, which could clip
        // the value before the filter's clamp sees it.
        f.processor.parameters.getRawParameterValue ("filter_reso")->store (rawValue);
        f.run (32);
        EXPECT_EQ (f.processor.filterLeft.q, expected);
        EXPECT_EQ (f.processor.filterRight.q, expected);
    }
}

TEST (BlockProcessing, modWheelSmoothingAdvancesByTheBlockLength)
{
    BlockFixture f;
    f.processor.prepareToPlay (44100.0, 512);
    f.processor.modWheelValue = 1.0f;

    f.run (512);
    const float afterOneBlock = f.processor.modWheelSmoothed;
    // The smoothing has a time constant of 441 samples, 10 ms at this rate. After 512 samples it
    // has covered 1 - exp(-1.161), about 0.687 of the way.
    EXPECT_NEAR (afterOneBlock, 1.0 - std::exp (-512.0 / 441.0), 1.0e-6);
    EXPECT_NEAR (afterOneBlock, 0.687, 1.0e-3);

    // A block without samples takes no time, so the value must not move.
    f.run (0);
    EXPECT_EQ (f.processor.modWheelSmoothed, afterOneBlock);
}

TEST (BlockProcessing, spaceAndMovementOffsetTheEffectTargets)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<const char*, float>> settings;
        float chorusDepth, chorusMix, delayFeedback, delayMix, reverbMix, reverbSize;
    };
    // Full space adds 0.2 to the delay feedback, 0.5 to both mixes and 0.3 to the reverb size;
    // zero space subtracts as much. Movement shifts chorus depth and mix by 0.3 either way.
    // Results are held within 0 to 1, the feedback at 0.95 at most: 0.9 + 0.2 gives 0.95.
    const Case cases[] = {
        { "neutral", {}, 0.5f, 0.0f, 0.35f, 0.0f, 0.0f, 0.5f },
        { "space 1", { { "macro_space", 1.0f } }, 0.5f, 0.0f, 0.55f, 0.5f, 0.5f, 0.8f },
        { "space 1, feedback capped", { { "macro_space", 1.0f }, { "dly_fdbk", 0.9f } }, 0.5f, 0.0f, 0.95f, 0.5f, 0.5f, 0.8f },
        { "space 0", { { "macro_space", 0.0f }, { "rev_size", 0.1f } }, 0.5f, 0.0f, 0.15f, 0.0f, 0.0f, 0.0f },
        { "space 1, mixes capped", { { "macro_space", 1.0f }, { "dly_mix", 0.8f }, { "rev_mix", 0.9f }, { "rev_size", 0.9f } },
          0.5f, 0.0f, 0.55f, 1.0f, 1.0f, 1.0f },
        { "movement 1", { { "macro_movement", 1.0f } }, 0.8f, 0.3f, 0.35f, 0.0f, 0.0f, 0.5f },
        { "movement 0", { { "macro_movement", 0.0f }, { "cho_mix", 0.5f } }, 0.2f, 0.2f, 0.35f, 0.0f, 0.0f, 0.5f },
    };
    for (const auto& c : cases)
    {
        BlockFixture f;
        f.processor.prepareToPlay (48000.0, 32);
        for (const auto& [id, value] : c.settings)
            f.set (id, value);
        // The targets are worked out inside processBlock, so one block has to run before they can
        // be read.
        f.run (32);

        SCOPED_TRACE (c.name);
        const auto& e = f.processor.effects;
        EXPECT_FLOAT_EQ (e.chorusDepthTarget, c.chorusDepth);
        EXPECT_FLOAT_EQ (e.chorusMixTarget, c.chorusMix);
        EXPECT_FLOAT_EQ (e.delayFeedbackTarget, c.delayFeedback);
        EXPECT_FLOAT_EQ (e.delayMixTarget, c.delayMix);
        EXPECT_FLOAT_EQ (e.reverb.mixTarget, c.reverbMix);
        EXPECT_FLOAT_EQ (e.reverb.size, c.reverbSize);
        EXPECT_FLOAT_EQ (e.chorusRateTarget, 0.8f);
    }
}

TEST (BlockProcessing, delayTimeTargetIsInSamplesOfTheDelayLine)
{
    // The default time is a quarter of a second: 0.25 x 44100 = 11025 samples. A rate of 0 uses
    // the fallback of 44100.
    for (const auto& [rate, expected] : { std::pair { 44100.0, 11025.0f }, { 48000.0, 12000.0f }, { 0.0, 11025.0f } })
    {
        BlockFixture f;
        f.processor.prepareToPlay (rate, 16);
        f.run (16);
        EXPECT_EQ (f.processor.effects.delayTimeTarget, expected) << rate;
    }
}

TEST (BlockProcessing, reverbIsRetunedOnlyWhenSizeDampingOrSpaceMove)
{
    BlockFixture f;
    f.processor.prepareToPlay (44100.0, 32);
    // The first block settles the tuning, so the marker test below starts from unchanged settings.
    f.run (32);
    auto& comb = f.processor.effects.reverb.channels[0].combs[0];
    const int tuned = comb.delay;

    // A marker that only a re-tune overwrites.
    const auto markAndRun = [&] {
        comb.delay = 5;
        f.run (32);
        return comb.delay != 5;
    };
    EXPECT_FALSE (markAndRun()) << "unchanged settings";
    EXPECT_FALSE (markAndRun()) << "unchanged settings, again";

    f.set ("rev_size", 0.6f);
    EXPECT_TRUE (markAndRun()) << "size moved";
    // Has to be read before the next markAndRun, which leaves the marker in place when nothing is
    // re-tuned.
    EXPECT_GT (comb.delay, tuned);
    EXPECT_FALSE (markAndRun());

    f.set ("rev_damp", 0.2f);
    EXPECT_TRUE (markAndRun()) << "damping moved";
    EXPECT_FLOAT_EQ (comb.damping, 0.2f);
    EXPECT_FALSE (markAndRun());

    // Space offsets the reverb size, so it must trigger a re-tune although rev_size itself stays
    // put.
    f.set ("macro_space", 0.7f);
    EXPECT_TRUE (markAndRun()) << "space moved";
    EXPECT_FALSE (markAndRun());
}

TEST (BlockProcessing, oneAndFourChannelBuffersFollowThePlainPath)
{
    for (const int channels : { 1, 2, 4 })
    {
        BlockFixture f;
        f.useScriptedVoice();
        f.processor.prepareToPlay (44100.0, 300);
        f.set ("filter_type", 1.0f);
        f.set ("filter_cutoff", 3000.0f);
        f.set ("filter_reso", 2.0f);
        f.set ("cho_mix", 0.5f);
        f.set ("dly_mix", 0.4f);
        // 20 ms is 882 samples, shorter than the 1800 samples run in all, so delayed sound takes
        // part in the comparison.
        f.set ("dly_time", 20.0f);
        f.set ("rev_mix", 0.3f);
        f.set ("master", 0.7f);
        f.run (300, channels); // sets the targets and coefficients

        // These are copies. The processor's own filters and effects move on separately, and the
        // two sides must end up alike.
        auto left = f.processor.filterLeft;
        auto right = f.processor.filterRight;
        auto effects = f.processor.effects;
        for (int block = 0; block < 5; ++block)
        {
            // Has to come before the run, which advances the voice's position.
            auto expected = upcomingInput (*f.voice, channels, 300);
            referenceBlock (expected, left, right, effects, f.raw ("master"));
            const auto actual = f.run (300, channels);
            SCOPED_TRACE (channels);
            expectSameSamples (actual, expected);
        }
        // Comparing the state as well finds a difference that has not reached the output yet.
        EXPECT_EQ (effects_state::firstDifference (f.processor.effects, effects), "");
    }
}

TEST (BlockProcessing, channelsBeyondTheSecondShareTheRightFilterAndSkipTheEffects)
{
    BlockFixture f;
    f.useScriptedVoice ([] (int, long long position) { return position == 0 ? 1.0f : 0.0f; });
    f.processor.prepareToPlay (44100.0, 64);
    f.set ("filter_type", 1.0f);
    // A fully wet reverb makes it obvious if channel 2 or 3 went through the effects after all.
    f.set ("rev_mix", 1.0f);
    f.set ("master", 0.5f);

    const auto out = f.run (64, 4);

    // Channel 1 starts the right filter's history with the impulse; channel 2
    // continues it, so it holds the impulse response from sample 64 on, and
    // channel 3 the response from 128 on; neither passes the effects.
    BiquadFilter reference = f.processor.filterRight;
    // The copy keeps the coefficients of the run; only the history must start from zero.
    reference.reset();
    std::vector<float> response;
    // One long pass stands for channels 1, 2 and 3 in turn, with an impulse at 0, 64 and 128. The
    // factor 0.5 is the master gain.
    for (int i = 0; i < 64 * 3; ++i)
        response.push_back (reference.processSample (i % 64 == 0 ? 1.0f : 0.0f) * 0.5f);
    for (int i = 0; i < 64; ++i)
    {
        EXPECT_EQ (out.getSample (2, i), response[static_cast<size_t> (64 + i)]) << i;
        EXPECT_EQ (out.getSample (3, i), response[static_cast<size_t> (128 + i)]) << i;
    }
}

TEST (BlockProcessing, oneNonFiniteOrRunawaySampleSilencesTheBlockAndClearsFiltersAndEffects)
{
    struct Case { int channel; long long position; float value; float master; };
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // The positions lie in the second block, samples 512 to 1023, with both its ends included.
    // Infinity is caught even at master 0, because infinity times zero is NaN. The last two values
    // are finite but far past the limit.
    const Case cases[] = { { 0, 600, nan, 0.8f }, { 1, 1023, inf, 0.8f }, { 0, 700, inf, 0.0f }, { 1, 512, -inf, 1.0f },
                           { 0, 800, 1.0e32f, 0.8f }, { 1, 900, -4.0e7f, 1.0f } };

    for (const auto& c : cases)
    {
        BlockFixture f;
        f.useScriptedVoice ([c] (int channel, long long position) {
            return channel == c.channel && position == c.position ? c.value : testSignal (channel, position);
        });
        f.processor.prepareToPlay (44100.0, 512);
        f.set ("filter_type", 2.0f);
        f.set ("dly_mix", 0.5f);
        f.set ("rev_mix", 0.5f);
        f.set ("rev_size", 0.8f);
        f.set ("master", c.master);
        f.processor.modWheelValue = 0.4f;
        // The first block is ordinary sound, so filters, delay and reverb hold something to clear
        // when the bad sample comes.
        f.run (512);
        const float smoothed = f.processor.modWheelSmoothed;

        const auto out = f.run (512);

        SCOPED_TRACE (testing::Message() << c.channel << " " << c.position << " " << c.value << " " << c.master);
        EXPECT_TRUE (isSilent (out));
        for (const auto* filter : { &f.processor.filterLeft, &f.processor.filterRight })
            EXPECT_TRUE (filter->x1 == 0.0f && filter->x2 == 0.0f && filter->y1 == 0.0f && filter->y2 == 0.0f);
        EXPECT_TRUE (buffersAreZero (f.processor.effects));
        // A reset takes the delay time back to zero, while the mix jumps straight to its target.
        EXPECT_EQ (f.processor.effects.delayTime, 0.0f);
        EXPECT_EQ (f.processor.effects.delayMix, f.processor.effects.delayMixTarget);
        EXPECT_NE (f.processor.modWheelSmoothed, smoothed) << "smoothing ran as usual";
        EXPECT_FLOAT_EQ (f.processor.effects.reverb.size, 0.8f);
        EXPECT_EQ (f.processor.modWheelValue.load(), 0.4f);

        // The next block starts from the cleared state and sounds again.
        auto left = f.processor.filterLeft;
        auto right = f.processor.filterRight;
        auto effects = f.processor.effects;
        auto expected = upcomingInput (*f.voice, 2, 512);
        referenceBlock (expected, left, right, effects, f.raw ("master"));
        const auto next = f.run (512);
        expectSameSamples (next, expected);
        // At master 0 the next block is silent by rights, so only the other cases must sound
        // again.
        if (c.master > 0.0f)
        {
            EXPECT_FALSE (isSilent (next));
        }
    }
}

// Far louder than music, but a level a finite chain of gains can give: it
// passes, so that only a runaway state is ever cut.
TEST (BlockProcessing, aLoudBlockBelowTheRunawayLevelPassesUnchanged)
{
    // The last level is the limit itself, which still passes since the guard acts only above it.
    for (const float level : { 2.0e5f, -9.0e5f, 1.0e6f })
    {
        BlockFixture f;
        f.useScriptedVoice ([level] (int, long long position) { return position == 100 ? level : 0.25f; });
        f.processor.prepareToPlay (44100.0, 256);
        f.set ("master", 1.0f);
        const auto out = f.run (256);
        EXPECT_FLOAT_EQ (out.getSample (0, 100), level);
        EXPECT_FLOAT_EQ (out.getSample (1, 200), 0.25f);
    }
}

TEST (BlockProcessing, prepareWithoutAPositiveRateSizesForTheFallbackRate)
{
    for (const double rate : { 0.0, -96000.0 })
    {
        BlockFixture f;
        f.processor.prepareToPlay (rate, 441);
        // The processor keeps the rate as it was given; only the stages below use the fallback.
        EXPECT_EQ (f.processor.currentSampleRate, rate);
        EXPECT_EQ (f.processor.filterLeft.sampleRate, 44100.0);
        EXPECT_EQ (f.processor.filterRight.sampleRate, 44100.0);
        EXPECT_EQ (f.processor.effects.chorusLine.bufferLength, 2213);
        EXPECT_EQ (f.processor.effects.delayLine.bufferLength, 52928);
        EXPECT_EQ (f.processor.effects.reverb.channels[0].combs[0].bufferLength, 1794);

        // The wheel smoothing keeps to the fallback rate rather than diverging.
        f.processor.modWheelValue = 1.0f;
        // 441 samples are one time constant at 44100 Hz, so the wheel covers 1 - 1/e, about 0.632.
        f.run (441);
        EXPECT_NEAR (f.processor.modWheelSmoothed, 1.0 - std::exp (-1.0), 1.0e-6) << rate;
        f.run (0);
        EXPECT_TRUE (std::isfinite (f.processor.modWheelSmoothed));
    }
}

TEST (BlockProcessing, prepareClearsHistoriesButKeepsSettingsAndWheels)
{
    BlockFixture f;
    f.useScriptedVoice();
    f.processor.prepareToPlay (44100.0, 256);
    f.set ("filter_type", 1.0f);
    f.set ("dly_mix", 0.5f);
    f.set ("rev_size", 0.9f);
    f.processor.modWheelValue = 1.0f;
    f.run (256);
    const float smoothed = f.processor.modWheelSmoothed;
    const float cutoff = f.processor.filterLeft.cutoff;

    // A different rate shows that prepare re-tunes the reverb by itself, with no block run before
    // the checks.
    f.processor.prepareToPlay (48000.0, 256);

    EXPECT_EQ (f.processor.filterLeft.type, 1);
    EXPECT_EQ (f.processor.filterLeft.cutoff, cutoff);
    EXPECT_EQ (f.processor.filterLeft.y1, 0.0f);
    EXPECT_EQ (f.processor.modWheelSmoothed, smoothed);
    EXPECT_EQ (f.processor.modWheelValue.load(), 1.0f);
    EXPECT_FLOAT_EQ (f.processor.effects.reverb.size, 0.9f);
    // The delay scales with size and rate: 1116 x (0.81 + 0.6) x 48000 / 44100 is about 1712.7,
    // cut to 1712.
    EXPECT_EQ (f.processor.effects.reverb.channels[0].combs[0].delay,
               static_cast<int> (1116 * static_cast<double> (0.9f * 0.9f + 0.6f) * (48000.0 / 44100.0)));
    EXPECT_TRUE (buffersAreZero (f.processor.effects));
}

// Over a long run with sound, silences long enough for every stage to settle,
// parameter moves and varied block sizes, processBlock's output is the plain
// per-sample path's, bit for bit.
TEST (BlockProcessing, processBlockMatchesThePlainPathThroughSoundAndSilence)
{
    BlockFixture f;
    // The voice captures this flag by reference, so changing it between blocks switches the sound.
    // The position runs on during silence.
    bool sounding = true;
    f.useScriptedVoice ([&sounding] (int channel, long long position) {
        return sounding ? testSignal (channel, position) : 0.0f;
    });
    f.processor.prepareToPlay (48000.0, 2048);
    f.set ("filter_type", 2.0f);
    f.set ("filter_cutoff", 200.0f);
    f.set ("cho_mix", 0.3f);
    f.set ("dly_mix", 0.3f);
    // Little feedback and the smallest reverb keep the tails short enough to die out within the
    // silent stretch.
    f.set ("dly_fdbk", 0.2f);
    f.set ("rev_mix", 0.4f);
    f.set ("rev_size", 0.0f);

    // A fixed seed repeats the same block sizes on each run, so a failure can be reproduced.
    std::mt19937 random (3);
    std::uniform_int_distribution<int> blockSize (1, 2048);
    bool reachedIdle = false;
    for (int block = 0; block < 1400; ++block)
    {
        // Sound, a long silence, sound again, then silence to the end. Both parameter moves fall
        // in silent stretches, when the effects may have settled.
        sounding = block < 40 || (block >= 900 && block < 950);
        if (block == 600)
            f.set ("filter_type", 1.0f);
        if (block == 1000)
            f.set ("cho_rate", 5.0f);

        const int n = blockSize (random);
        // A block of no samples sets this block's targets, coefficients and
        // tuning without moving anything else; the plain path starts from there.
        f.run (0);
        auto left = f.processor.filterLeft;
        auto right = f.processor.filterRight;
        auto effects = f.processor.effects;
        auto expected = upcomingInput (*f.voice, 2, n);
        referenceBlock (expected, left, right, effects, f.raw ("master"));
        const auto actual = f.run (n);
        expectSameSamples (actual, expected);
        // Checked after each block, so a failure names the first block where the two states part.
        ASSERT_EQ (effects_state::firstDifference (f.processor.effects, effects), "") << "block " << block;
        // Notes whether the silence ever lasted a full delay line. Without this the test could
        // pass without having covered the settled state.
        reachedIdle = reachedIdle || f.processor.effects.silentSamples >= f.processor.effects.delayLine.bufferLength;
    }
    EXPECT_TRUE (reachedIdle);
}

TEST (BlockProcessing, aBufferWithoutChannelsStillTakesWheelsSmoothingAndTargets)
{
    BlockFixture f;
    f.processor.prepareToPlay (44100.0, 441);
    f.set ("dly_time", 500.0f);
    f.set ("rev_size", 0.2f);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, 127), 0);
    midi.addEvent (juce::MidiMessage::pitchWheel (1, 0), 5);

    // No channel carries sound here, yet the block still lasts 441 samples, so the wheel smoothing
    // advances by one time constant.
    const auto out = f.run (441, midi, 0);

    EXPECT_EQ (out.getNumChannels(), 0);
    EXPECT_EQ (f.processor.pitchBendValue.load(), -1.0f);
    EXPECT_EQ (f.processor.modWheelValue.load(), 1.0f);
    EXPECT_NEAR (f.processor.modWheelSmoothed, 1.0 - std::exp (-1.0), 1.0e-6);
    // 500 ms at 44100 Hz are 22050 samples.
    EXPECT_EQ (f.processor.effects.delayTimeTarget, 22050.0f);
    EXPECT_FLOAT_EQ (f.processor.effects.reverb.size, 0.2f);
    EXPECT_EQ (f.processor.effects.chorusLine.writeIndex, 0) << "no sample passed the effects";
}
