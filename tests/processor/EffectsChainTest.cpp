/*
 * Checks the chorus, delay and reverb chain from its parts up to the whole. The first tests pin
 * buffer lengths, interpolated reads and reverb tunings to worked numbers; the next ones send
 * impulses, noise or silence through processSample and look at the output and the state left
 * behind. The last ones treat the per-sample path as the reference: a copy of the prepared object
 * takes the same input in blocks, and both output and state must agree. Targets are set before
 * prepare or reset, which snap most settings to them; a target changed later is approached
 * gradually.
 */
#include <gtest/gtest.h>

#include "processor/EffectsChain.h"
#include "processor/SampleChecks.h"
#include "tests/processor/EffectsChainState.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <vector>

namespace
{
// The defaults are fully dry, so an empty initialiser asks for a chain that leaves its input
// alone.
struct Mixes
{
    float chorus = 0.0f;
    float delay = 0.0f;
    float reverb = 0.0f;
};

// A chain prepared with the given mixes already snapped (reset snaps them).
EffectsChain preparedChain (double sampleRate, Mixes mixes, float chorusDepth = 0.5f, float chorusRate = 0.8f)
{
    EffectsChain chain;
    chain.chorusRateTarget = chorusRate;
    chain.chorusDepthTarget = chorusDepth;
    chain.chorusMixTarget = mixes.chorus;
    // The delay time is in samples, not seconds: a quarter of a second at 44100 Hz is 11025.
    chain.delayTimeTarget = 0.25f * static_cast<float> (sampleRate);
    chain.delayFeedbackTarget = 0.35f;
    chain.delayMixTarget = mixes.delay;
    chain.reverb.mixTarget = mixes.reverb;
    chain.prepare (sampleRate);
    return chain;
}

// Feeds one sample of 1 to both channels, then silence, and returns the chosen channel's output.
// The chain is advanced in place, so a caller wanting the other channel from the same starting
// point must pass a fresh copy.
std::vector<float> impulseResponse (EffectsChain& chain, int length, bool leftChannel = true)
{
    std::vector<float> out;
    for (int i = 0; i < length; ++i)
    {
        float l = i == 0 ? 1.0f : 0.0f;
        float r = l;
        chain.processSample (l, r);
        out.push_back (leftChannel ? l : r);
    }
    return out;
}
}

TEST (DelayLine, buffersAreSizedForTheirSecondsAtTheSubstitutedRate)
{
    struct Case { double rate; int chorus; int delay; };
    // The lengths fit 0.05 s for the chorus and 1.2 s for the delay plus 8 spare samples: 48000 *
    // 0.05 + 8 = 2408 and 48000 * 1.2 + 8 = 57608. A rate of zero or below is replaced by 44100,
    // so those cases expect the first case's lengths.
    for (const auto c : { Case { 44100.0, 2213, 52928 }, Case { 48000.0, 2408, 57608 },
                          Case { 0.0, 2213, 52928 }, Case { -48000.0, 2213, 52928 } })
    {
        EffectsChain chain;
        chain.prepare (c.rate);
        SCOPED_TRACE (c.rate);
        EXPECT_EQ (chain.chorusLine.bufferLength, c.chorus);
        EXPECT_EQ (chain.delayLine.bufferLength, c.delay);
        EXPECT_EQ (chain.chorusLine.left.size(), static_cast<size_t> (c.chorus));
        EXPECT_EQ (chain.delayLine.right.size(), static_cast<size_t> (c.delay));
        // The reverb must get the substituted rate as well, or its tunings would be scaled by zero
        // or a negative number.
        EXPECT_EQ (chain.reverb.sampleRate, c.rate > 0.0 ? c.rate : 44100.0);
    }
}

TEST (DelayLine, readInterpolatedWrapsAndBlendsNeighbours)
{
    DelayLine line;
    line.prepare (44100.0, 0.0); // 8 samples
    ASSERT_EQ (line.bufferLength, 8);
    // Each slot holds ten times its index, so a result tells which slots were read and with what
    // weights.
    for (int i = 0; i < 8; ++i)
        line.left[static_cast<size_t> (i)] = static_cast<float> (i * 10);
    // A read lands at writeIndex minus the delay. With 2 here, a delay of 3 gives -1, which wraps
    // to slot 7; a delay of -7 gives 9, which wraps to slot 1; and 0.25 gives 1.75, three quarters
    // of the way from slot 1 to slot 2.
    line.writeIndex = 2;

    EXPECT_EQ (line.readInterpolated (line.left, 1.0f), 10.0f);
    EXPECT_EQ (line.readInterpolated (line.left, 3.0f), 70.0f);   // wraps below 0
    EXPECT_EQ (line.readInterpolated (line.left, 2.5f), 35.0f);   // between 7 and 0: 70 * 0.5 + 0 * 0.5
    EXPECT_EQ (line.readInterpolated (line.left, -7.0f), 10.0f);  // wraps at the length
    EXPECT_EQ (line.readInterpolated (line.left, 0.25f), 17.5f); // 10 * 0.25 + 20 * 0.75
}

TEST (Reverb, buffersHoldTheScaledTuningLengths)
{
    // Both arrays list the left channel's stages first and then the right's, hence the ch * 4 + i
    // and ch * 2 + i indexing below.
    struct Case { double rate; std::array<int, 8> combs; std::array<int, 4> allpasses; };
    const Case cases[] = {
        { 44100.0, { 1794, 1909, 2052, 2178, 1831, 1946, 2088, 2215 }, { 676, 538, 703, 565 } },
        { 48000.0, { 1952, 2077, 2232, 2370, 1992, 2117, 2272, 2410 }, { 735, 584, 765, 615 } },
    };
    for (const auto& c : cases)
    {
        Reverb reverb;
        reverb.prepare (c.rate);
        SCOPED_TRACE (c.rate);
        for (size_t ch = 0; ch < 2; ++ch)
        {
            for (size_t i = 0; i < 4; ++i)
            {
                const auto& comb = reverb.channels[ch].combs[i];
                EXPECT_EQ (comb.bufferLength, c.combs[ch * 4 + i]);
                EXPECT_EQ (comb.buffer.size(), static_cast<size_t> (comb.bufferLength));
            }
            for (size_t i = 0; i < 2; ++i)
                EXPECT_EQ (reverb.channels[ch].allpasses[i].bufferLength, c.allpasses[ch * 2 + i]);
        }
    }
}

TEST (Reverb, sizeSetsCombAndAllpassDelaysWithTheAllpassesClamped)
{
    // Delays grow with size, and the combs' feedback rises in a line from 0.8 to 0.9. From size 0
    // to 0.5 combs and allpasses both grow about 1.75 times (669 to 1171, 333 to 583). At size 1
    // the first allpass would need about 833 samples, but its buffer holds 676 at this rate, so
    // its delay stops at 675.
    struct Case { float size; std::array<int, 8> combs; std::array<int, 4> allpasses; float feedback; };
    const Case cases[] = {
        { 0.0f, { 669, 712, 766, 813, 683, 726, 780, 827 }, { 333, 264, 347, 278 }, 0.8f },
        { 0.5f, { 1171, 1247, 1340, 1423, 1195, 1271, 1364, 1447 }, { 583, 463, 607, 487 }, 0.85f },
        { 1.0f, { 1674, 1782, 1915, 2034, 1708, 1816, 1950, 2068 }, { 675, 537, 702, 564 }, 0.9f },
    };
    for (const auto& c : cases)
    {
        Reverb reverb;
        // Size and damping are set before prepare, which passes them on to the stages; no separate
        // setParameters call is needed here.
        reverb.size = c.size;
        reverb.damping = 0.3f;
        reverb.prepare (44100.0);
        SCOPED_TRACE (c.size);
        for (size_t ch = 0; ch < 2; ++ch)
        {
            for (size_t i = 0; i < 4; ++i)
            {
                const auto& comb = reverb.channels[ch].combs[i];
                EXPECT_EQ (comb.delay, c.combs[ch * 4 + i]);
                EXPECT_FLOAT_EQ (comb.feedback, c.feedback);
                EXPECT_EQ (comb.damping, 0.3f);
            }
            for (size_t i = 0; i < 2; ++i)
            {
                const auto& allpass = reverb.channels[ch].allpasses[i];
                EXPECT_EQ (allpass.delay, c.allpasses[ch * 2 + i]);
                // One below the length is the longest delay a circular buffer can tell apart: a
                // full length would come back to the same slot as no delay at all.
                EXPECT_LE (allpass.delay, allpass.bufferLength - 1);
                EXPECT_EQ (allpass.gain, 0.5f);
            }
        }
    }
}

TEST (EffectsChain, chorusAtDepthZeroDelaysByExactlyTenMilliseconds)
{
    // With no depth the modulation has nothing to scale, so the rate must not matter. Ten
    // milliseconds at 44100 Hz is 441 samples, a whole number, so interpolation leaves the impulse
    // at exactly 1 instead of spreading it over two samples.
    for (const float rate : { 0.05f, 3.0f, 10.0f })
    {
        auto chain = preparedChain (44100.0, { 1.0f, 0.0f, 0.0f }, 0.0f, rate);
        for (const bool left : { true, false })
        {
            // The impulse run changes the chain's lines and phase, so each channel is measured on
            // its own copy of the prepared chain.
            auto copy = chain;
            const auto out = impulseResponse (copy, 1000, left);
            SCOPED_TRACE (rate);
            for (int i = 0; i < 1000; ++i)
                EXPECT_EQ (out[static_cast<size_t> (i)], i == 441 ? 1.0f : 0.0f) << "sample " << i;
        }
    }
}

TEST (EffectsChain, everyMixAtZeroPassesTheInputUnchanged)
{
    for (const double rate : { 44100.0, 96000.0 })
    {
        auto chain = preparedChain (rate, {});
        std::mt19937 random (7);
        std::uniform_real_distribution<float> sample (-1.0f, 1.0f);
        for (int i = 0; i < 20000; ++i)
        {
            const float inL = sample (random), inR = sample (random);
            float l = inL, r = inR;
            chain.processSample (l, r);
            // The comparison is exact on purpose: a dry path that merely rounded differently would
            // fail here.
            ASSERT_EQ (l, inL) << "sample " << i;
            ASSERT_EQ (r, inR) << "sample " << i;
        }
    }
}

TEST (EffectsChain, feedbackDelayRepeatsAnImpulseEveryDelayTimeScaledByTheFeedback)
{
    auto chain = preparedChain (44100.0, { 0.0f, 1.0f, 0.0f });
    // Both target and current value are written because the chain glides from one to the other,
    // and prepare leaves the delay time at 0. With the target alone, the read position would still
    // be moving and the echoes would not fall on multiples of 300.
    chain.delayFeedbackTarget = 0.95f;
    chain.delayFeedback = 0.95f;
    chain.delayTimeTarget = 300.0f;
    chain.delayTime = 300.0f;

    // The extra sample brings in index 3600, the twelfth echo.
    const auto out = impulseResponse (chain, 300 * 12 + 1);
    // The first echo comes back at full level, as feedback applies only from the second on: 1 at
    // 300, 0.95 at 600, 0.9025 at 900. Multiplying step by step rounds as the feedback loop does,
    // which the exact comparison relies on. Sample 0 is silent because the delay is fully wet.
    float expected = 1.0f;
    for (int i = 0; i < static_cast<int> (out.size()); ++i)
    {
        if (i > 0 && i % 300 == 0)
        {
            EXPECT_EQ (out[static_cast<size_t> (i)], expected) << "echo at " << i;
            expected *= 0.95f;
        }
        else
        {
            EXPECT_EQ (out[static_cast<size_t> (i)], 0.0f) << "sample " << i;
        }
    }
}

TEST (EffectsChain, resetStartsTheDelayTimeFromZeroAndSnapsTheOtherSettings)
{
    auto chain = preparedChain (44100.0, { 0.5f, 0.5f, 0.5f });
    float l = 1.0f, r = -1.0f;
    // l and r are processed in place and go in again as the next input, so the lines, combs and
    // phase hold something for reset to clear.
    for (int i = 0; i < 5000; ++i)
        chain.processSample (l, r);
    // Moved after prepare, so the current mixes differ from their targets and the checks below can
    // tell a snap from a value left as it was.
    chain.chorusMixTarget = 0.25f;
    chain.delayMixTarget = 0.75f;

    chain.reset();

    // The delay time is the exception: its target is still 11025, but it starts again from 0 and
    // glides there.
    EXPECT_EQ (chain.delayTime, 0.0f);
    EXPECT_EQ (chain.chorusMix, 0.25f);
    EXPECT_EQ (chain.delayMix, 0.75f);
    EXPECT_EQ (chain.reverb.mix, chain.reverb.mixTarget);
    EXPECT_EQ (chain.chorusPhase, 0.0);
    EXPECT_EQ (chain.delayLine.writeIndex, 0);
    EXPECT_TRUE (allPositiveZero (chain.delayLine.left.data(), chain.delayLine.bufferLength));
    // The right channel's last comb is looked at, so a reset that stopped at the first channel or
    // stage would be caught.
    EXPECT_TRUE (allPositiveZero (chain.reverb.channels[1].combs[3].buffer.data(),
                                  chain.reverb.channels[1].combs[3].bufferLength));
    EXPECT_EQ (chain.reverb.channels[0].combs[0].store, 0.0f);
    EXPECT_EQ (chain.reverb.channels[0].combs[0].delay, 1171); // tuning stays
}

TEST (EffectsChain, resetTwiceLeavesTheSameStateAsResetOnce)
{
    auto chain = preparedChain (48000.0, { 0.6f, 0.4f, 0.7f });
    float l = 0.5f, r = 0.25f;
    for (int i = 0; i < 3000; ++i)
        chain.processSample (l, r);

    // Both copies come from the same used chain, so only the second reset can make them differ.
    auto once = chain;
    once.reset();
    auto twice = chain;
    twice.reset();
    twice.reset();
    EXPECT_EQ (effects_state::firstDifference (once, twice), "");
}

TEST (EffectsChain, resizingTheReverbRetunesWithoutClearingTheTail)
{
    auto chain = preparedChain (44100.0, { 0.0f, 0.0f, 1.0f });
    // Ten samples of sound and then silence, 2000 in all. That is longer than the longest comb
    // delay at this size, 1447 samples, so every comb has begun to repeat before the resize.
    for (int i = 0; i < 2000; ++i)
    {
        float l = i < 10 ? 1.0f : 0.0f, r = l;
        chain.processSample (l, r);
    }
    const auto before = chain;

    chain.reverb.size = 1.0f;
    // Assigning size alone does not retune the stages; this call works out their delays and
    // feedback again.
    chain.reverb.setParameters();

    EXPECT_EQ (chain.reverb.channels[0].combs[0].delay, 1674);
    EXPECT_EQ (chain.reverb.channels[0].allpasses[0].delay, 675);
    for (size_t c = 0; c < 2; ++c)
        for (size_t i = 0; i < 4; ++i)
        {
            const auto& comb = chain.reverb.channels[c].combs[i];
            const auto& old = before.reverb.channels[c].combs[i];
            // Contents, write position and the comb's stored value must all survive. Clearing any
            // of them would cut the tail or put a click in it when the size moves during playback.
            EXPECT_TRUE (effects_state::same (comb.buffer, old.buffer));
            EXPECT_EQ (comb.index, old.index);
            EXPECT_EQ (comb.store, old.store);
        }

    // The input is silent from here on, so anything heard can only come from what the stages kept.
    float tail = 0.0f;
    for (int i = 0; i < 2000; ++i)
    {
        float l = 0.0f, r = 0.0f;
        chain.processSample (l, r);
        tail = std::max (tail, std::abs (l));
    }
    EXPECT_GT (tail, 1.0e-3f);
}

// The reverb's run works on stretches in which no stage reads what it writes.
// At low rates and small sizes the delays are shorter than a run, and a
// stretch must stop at the shortest of them; a rate low enough clamps the
// delays to one sample.
TEST (Reverb, runMatchesProcessAtEveryDelayLength)
{
    // Runs below are up to 256 samples long, so the first case has no delay short enough to split
    // one, while the others do. At 69, a run of 200 needs at least three stretches, such as 69 +
    // 69 + 62; at 1, every sample is its own stretch.
    struct Case { double rate; float size; float damping; int shortestDelay; };
    const std::vector<Case> cases { { 44100.0, 1.0f, 0.2f, 537 }, { 22050.0, 0.0f, 0.5f, 132 },
                                    { 8000.0, 0.3f, 0.7f, 69 }, { 100.0, 0.0f, 0.5f, 1 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        Reverb plain;
        plain.size = c.size;
        plain.damping = c.damping;
        plain.prepare (c.rate);
        auto fast = plain;
        // One comb and all the allpasses are enough to find the minimum in these cases. Checking
        // it against the table guards the test itself: if the tunings changed, the short stretches
        // could go unexercised without any failure.
        int shortest = plain.channels[0].combs[0].delay;
        for (const auto& channel : plain.channels)
            for (const auto& allpass : channel.allpasses)
                shortest = std::min (shortest, allpass.delay);
        ASSERT_EQ (shortest, c.shortestDelay);

        std::mt19937 random (5);
        std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
        std::uniform_int_distribution<int> runLength (1, 256);
        for (int done = 0; done < 20000;)
        {
            // Random lengths make runs begin at ever different buffer positions, so wraps fall at
            // different places within a run.
            const auto n = static_cast<size_t> (runLength (random));
            std::vector<float> left (n), right (n), wetLeft (n), wetRight (n);
            for (size_t i = 0; i < n; ++i)
            {
                left[i] = noise (random);
                right[i] = noise (random);
            }
            fast.processRun (left.data(), right.data(), wetLeft.data(), wetRight.data(), static_cast<int> (n));
            for (size_t i = 0; i < n; ++i)
            {
                ASSERT_TRUE (effects_state::same (wetLeft[i], plain.channels[0].process (left[i])));
                ASSERT_TRUE (effects_state::same (wetRight[i], plain.channels[1].process (right[i])));
            }
            done += static_cast<int> (n);
        }
        // Equal output so far is not enough: a wrong value still waiting in a buffer would be
        // heard only later, so each stage's state is compared too.
        for (size_t ch = 0; ch < 2; ++ch)
        {
            for (size_t i = 0; i < 4; ++i)
                EXPECT_EQ (effects_state::firstStageDifference (plain.channels[ch].combs[i], fast.channels[ch].combs[i], "comb"), "");
            for (size_t i = 0; i < 2; ++i)
                EXPECT_EQ (effects_state::firstStageDifference (plain.channels[ch].allpasses[i], fast.channels[ch].allpasses[i], "allpass"), "");
        }
    }
}

// The block path skips the work of a chain settled to silence. Whatever the
// input, it must leave the output and every field exactly as processSample.
TEST (EffectsChain, blockPathMatchesProcessSampleBitForBit)
{
    struct Stretch { int samples; float amplitude; bool negativeZeros; };
    // Sound, a tail long enough to settle the delay line, negative zeros
    // (which must not count as silence), then sound again.
    const std::vector<Stretch> script { { 3000, 0.8f, false }, { 500000, 0.0f, false }, { 700, 0.0f, true },
                                        { 70000, 0.0f, false }, { 2000, 0.3f, false }, { 90000, 0.0f, false } };

    const juce::ScopedNoDenormals noDenormals; // as in processBlock, so tails reach exact zeros
    for (const double rate : { 44100.0, 48000.0 })
    {
        EffectsChain plain;
        plain.chorusRateTarget = 2.0f;
        plain.chorusDepthTarget = 0.7f;
        plain.chorusMixTarget = 0.4f;
        plain.delayTimeTarget = 0.05f * static_cast<float> (rate);
        plain.delayFeedbackTarget = 0.2f;
        plain.delayMixTarget = 0.5f;
        plain.reverb.mixTarget = 0.3f;
        plain.reverb.size = 0.0f; // the shortest combs and lowest feedback settle soonest
        plain.prepare (rate);
        // Copied after prepare, so both chains start from the same buffers and settings.
        auto fast = plain;

        std::mt19937 random (11);
        std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
        std::uniform_int_distribution<int> blockSize (1, 700);
        bool settledOnce = false;
        int blocks = 0;

        for (const auto& stretch : script)
        {
            for (int done = 0; done < stretch.samples;)
            {
                // Trimmed to what is left of the stretch, so a block never mixes two kinds of
                // input.
                const int n = std::min (blockSize (random), stretch.samples - done);
                std::vector<float> left (static_cast<size_t> (n)), right (static_cast<size_t> (n));
                // At amplitude 0 the loop is skipped and the vectors keep the positive zeros they
                // were created with.
                for (int i = 0; i < n && stretch.amplitude > 0.0f; ++i)
                {
                    left[static_cast<size_t> (i)] = stretch.amplitude * noise (random);
                    right[static_cast<size_t> (i)] = stretch.amplitude * noise (random);
                }
                // Starting at index 0 puts a negative zero into every block of this stretch, even
                // one of a single sample.
                for (int i = 0; i < n && stretch.negativeZeros; i += 97)
                    left[static_cast<size_t> (i)] = -0.0f;
                // Targets move now and then, also while silent.
                if (++blocks % 300 == 0)
                {
                    // Steps through sevenths as blocks counts up: 300 % 7 = 6 gives 6/7, 600 % 7 =
                    // 5 gives 5/7. The longest delay asked for is about 0.44 s, well within the
                    // line. Both chains must get the targets before the same block, or their
                    // glides would part.
                    const float t = static_cast<float> (blocks % 7) / 7.0f;
                    for (auto* chain : { &plain, &fast })
                    {
                        chain->chorusMixTarget = t;
                        chain->chorusRateTarget = 0.05f + t * 9.0f;
                        chain->delayTimeTarget = (0.01f + t * 0.5f) * static_cast<float> (rate);
                        chain->reverb.mixTarget = 1.0f - t;
                    }
                }

                // Taken before the block path runs, because process overwrites its input with its
                // output.
                auto expectedLeft = left, expectedRight = right;
                for (int i = 0; i < n; ++i)
                    plain.processSample (expectedLeft[static_cast<size_t> (i)], expectedRight[static_cast<size_t> (i)]);
                fast.process (left.data(), right.data(), n);

                for (int i = 0; i < n; ++i)
                {
                    ASSERT_TRUE (effects_state::same (left[static_cast<size_t> (i)], expectedLeft[static_cast<size_t> (i)]));
                    ASSERT_TRUE (effects_state::same (right[static_cast<size_t> (i)], expectedRight[static_cast<size_t> (i)]));
                }
                // Silence has to last at least the whole delay line before the chain counts as
                // settled here. Recording it shows that the shortcut was really taken; without it,
                // the test could pass by comparing two full computations.
                settledOnce = settledOnce || fast.silentSamples >= fast.delayLine.bufferLength;
                done += n;
            }
            ASSERT_EQ (effects_state::firstDifference (plain, fast), "") << "rate " << rate;
        }
        EXPECT_TRUE (settledOnce) << "the script never reached the settled path";
    }
}

// A chorus mixed in at 0 adds nothing to its dry input, yet its line must
// keep every input for when the mix rises again. Through negative and
// positive zeros, an infinity and a NaN that the wet reads would carry, and the
// mix rising and gliding back down close to 0 (flushed to zero, the glide
// stops short of it), the block path gives the per-sample path's bits and
// state.
TEST (EffectsChain, chorusAtMixZeroMatchesProcessSampleThroughUnusualInputs)
{
    // A non-finite input reaches the reverb's feedback, and its output, some
    // way into its stretch; the chains are reset after it, as the block's
    // guard would.
    struct Stretch { int samples; std::optional<float> special; float chorusMix; bool resetAfter = false; };
    const float infinity = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Stretch> script { { 6000, {}, 0.0f },       { 3000, -0.0f, 0.0f },   { 3000, 0.0f, 0.0f },
                                        { 30000, {}, 0.6f },      { 150000, 1.0e-6f, 0.0f }, { 3000, 0.0f, 0.0f },
                                        { 3000, -0.0f, 0.0f },    { 1000, infinity, 0.0f, true },
                                        { 1000, {}, 0.0f },       { 1000, nan, 0.0f, true } };

    const juce::ScopedNoDenormals noDenormals; // the mix glides back to an exact 0
    // The delay and reverb pass the chorus's output on exactly, zeros and all.
    auto plain = preparedChain (48000.0, {}, 0.7f, 2.0f);
    // preparedChain left the feedback at 0.35. The reset snaps it to 0 at once, where a new target
    // alone would let it glide through the first stretch.
    plain.delayFeedbackTarget = 0.0f;
    plain.reset();
    auto fast = plain;
    std::mt19937 random (3);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    std::uniform_int_distribution<int> blockSize (1, 600);
    for (const auto& stretch : script)
    {
        SCOPED_TRACE (testing::Message() << "stretch of " << stretch.samples << " samples, mix " << stretch.chorusMix);
        // Only the target moves; the current mix glides after it in both chains, so the stretches
        // following a change also cover mixes in between.
        plain.chorusMixTarget = fast.chorusMixTarget = stretch.chorusMix;
        for (int done = 0; done < stretch.samples;)
        {
            const int n = std::min (blockSize (random), stretch.samples - done);
            std::vector<float> left (static_cast<size_t> (n)), right (static_cast<size_t> (n));
            for (int i = 0; i < n; ++i)
            {
                left[static_cast<size_t> (i)] = noise (random);
                right[static_cast<size_t> (i)] = noise (random);
            }
            // The optional is tested for presence, not value, so a special of 0.0 is still
            // written. The left channel is filled from the front and the right from the back: with
            // 100 samples, left gets 0, 37 and 74, right gets 99, 62 and 25, so the channels meet
            // the value at different times.
            for (int i = 0; i < n && stretch.special; i += 37)
                left[static_cast<size_t> (i)] = right[static_cast<size_t> (n - 1 - i)] = *stretch.special;

            auto expectedLeft = left, expectedRight = right;
            for (int i = 0; i < n; ++i)
                plain.processSample (expectedLeft[static_cast<size_t> (i)], expectedRight[static_cast<size_t> (i)]);
            fast.process (left.data(), right.data(), n);
            // The block path's NaNs may carry another sign than the per-sample
            // path's; a NaN is silenced by the block's guard either way.
            const auto alike = [] (float a, float b) { return effects_state::same (a, b) || (std::isnan (a) && std::isnan (b)); };
            for (int i = 0; i < n; ++i)
            {
                ASSERT_TRUE (alike (left[static_cast<size_t> (i)], expectedLeft[static_cast<size_t> (i)])) << "sample " << done + i;
                ASSERT_TRUE (alike (right[static_cast<size_t> (i)], expectedRight[static_cast<size_t> (i)])) << "sample " << done + i;
            }
            done += n;
        }
        // The reset comes before the state comparison, so after an infinity or a NaN it is the two
        // reset states that must agree.
        if (stretch.resetAfter)
        {
            plain.reset();
            fast.reset();
        }
        ASSERT_EQ (effects_state::firstDifference (plain, fast), "");
        // The length picks out the one stretch in which the mix glides from 0.6 back towards 0, so
        // changing it in the script means changing it here as well. The bound is tiny but not
        // zero, as the glide may stop just short.
        if (stretch.samples == 150000)
        {
            EXPECT_LT (std::abs (fast.chorusMix), 1.0e-30f) << "the mix never glided back down";
        }
    }
}
