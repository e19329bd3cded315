#include "processor/EffectsChain.h"

#include "processor/ElementaryFunctions.h"
#include "processor/SampleChecks.h"
#include "processor/CyclePhase.h"
#include "processor/DelayLineGroups.h"
#include "processor/VoiceKernels.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
constexpr double chorusSeconds = 0.05;
constexpr double delaySeconds = 1.2;
constexpr float settingStep = 0.001f;
constexpr float delayTimeStep = 0.0005f;
constexpr float twoPi = 6.2831855f;
constexpr float quarterCycle = 1.5707964f;
constexpr float chorusSwingSeconds = 0.005f;
constexpr float chorusCentreSeconds = 0.01f;
constexpr int settledForever = std::numeric_limits<int>::max();
// The effects run over stretches of up to this many samples with their
// settings in locals; longer stretches pay the per-stretch work less often.
constexpr int maxRun = 256;

inline void smooth (float& value, float target, float step)
{
    value = value + (target - value) * step;
}

// A smoothing step that leaves a value's bits unchanged leaves them unchanged
// for good, as long as the target stays.
bool isFixedPoint (float value, float target, float step)
{
    // The value need not have reached the target: once the step is under half the spacing of
    // floats near the value, the sum rounds back. Below 1 that spacing is about 6e-8, so 0.99998
    // heading for 1 with step 0.001 would move by 2e-8 and stays put.
    float next = value;
    smooth (next, target, step);
    return isSameFloat (next, value);
}

// Whether the `count` slots written last before `nextIndex` hold positive zeros.
bool lastWritesArePositiveZero (const std::vector<float>& buffer, int nextIndex, int count)
{
    const auto length = static_cast<int> (buffer.size());
    // A block can be longer than a short buffer, in which case every slot was rewritten and one
    // scan of the whole buffer answers. Past this point count is below length, so the wrapped
    // start further down stays inside the buffer.
    if (count >= length)
        return allPositiveZero (buffer.data(), length);

    const int start = nextIndex - count;
    if (start >= 0)
        return allPositiveZero (buffer.data() + start, count);

    // The range wraps round the end. With length 10, nextIndex 3 and count 5, start is -2: slots 8
    // and 9 are checked first, then slots 0 to 2.
    return allPositiveZero (buffer.data() + start + length, -start) && allPositiveZero (buffer.data(), nextIndex);
}

// The smallest and largest magnitude among a run's samples, as float bits.
// With the sign cleared they order alike as signed integers, which the
// x86-64 baseline compares four at a time.
struct MagnitudeRange
{
    std::uint32_t smallest = 0x7fffffffu;
    std::uint32_t largest = 0u;
};

MagnitudeRange magnitudeRange (const float* left, const float* right, int count)
{
    constexpr std::int32_t magnitudeBits = 0x7fffffff;
    std::int32_t smallest = magnitudeBits, largest = 0;
    for (const float* channel : { left, right })
        for (int i = 0; i < count; ++i)
        {
            const auto bits = std::bit_cast<std::int32_t> (channel[i]) & magnitudeBits;
            smallest = std::min (smallest, bits);
            largest = std::max (largest, bits);
        }
    return { static_cast<std::uint32_t> (smallest), static_cast<std::uint32_t> (largest) };
}

// Moves a ring index as if numSamples values had been written. With index 1100, length 1116 and 64
// samples it lands on 1164 % 1116 = 48. The sum is taken in long long so that it cannot overflow,
// and an empty buffer is skipped because a remainder by zero is undefined.
template <typename Stage>
void advanceStageBy (Stage& stage, int numSamples)
{
    if (stage.bufferLength > 0)
        stage.index = static_cast<int> ((static_cast<long long> (stage.index) + numSamples) % stage.bufferLength);
}
}

void EffectsChain::prepare (double sampleRate)
{
    chorusLine.prepare (sampleRate, chorusSeconds);
    delayLine.prepare (sampleRate, delaySeconds);
    reverb.prepare (sampleRate);
    // Comes last because it clears the lines and the reverb that were just prepared, and puts the
    // settings in place for the first sample.
    reset();
}

void EffectsChain::processSample (float& left, float& right)
{
    processPair (left, right);
    silentSamples = 0;
    chorusWritten = {};
}

// One sample's move of the chorus settings towards their targets and of its
// phase, shared by the sounding and the silent path.
void EffectsChain::stepChorusSettings()
{
    smooth (chorusRate, chorusRateTarget, settingStep);
    smooth (chorusDepth, chorusDepthTarget, settingStep);
    smooth (chorusMix, chorusMixTarget, settingStep);

    cyclephase::step (chorusPhase, chorusRate / chorusLine.sampleRate);
}

void EffectsChain::processPair (float& left, float& right)
{
    stepChorusSettings();

    const float angle = static_cast<float> (chorusPhase) * twoPi;
    const auto lineRate = static_cast<float> (chorusLine.sampleRate);
    const float swing = chorusDepth * chorusSwingSeconds;
    const float delayLeft = (elementary::sine (angle) * swing + chorusCentreSeconds) * lineRate;
    const float delayRight = (elementary::sine (angle + quarterCycle) * swing + chorusCentreSeconds) * lineRate;

    float wetLeft = chorusLine.readInterpolated (chorusLine.left, delayLeft);
    float wetRight = chorusLine.readInterpolated (chorusLine.right, delayRight);
    chorusLine.write (left, right);
    left = chorusMix * wetLeft + (1.0f - chorusMix) * left;
    right = chorusMix * wetRight + (1.0f - chorusMix) * right;
    chorusLine.advance();

    smooth (delayTime, delayTimeTarget, delayTimeStep);
    wetLeft = delayLine.readInterpolated (delayLine.left, delayTime);
    wetRight = delayLine.readInterpolated (delayLine.right, delayTime);
    smooth (delayFeedback, delayFeedbackTarget, settingStep);
    smooth (delayMix, delayMixTarget, settingStep);
    delayLine.write (delayFeedback * wetLeft + left, delayFeedback * wetRight + right);
    left = delayMix * wetLeft + (1.0f - delayMix) * left;
    right = delayMix * wetRight + (1.0f - delayMix) * right;
    delayLine.advance();

    smooth (reverb.mix, reverb.mixTarget, settingStep);
    wetLeft = reverb.channels[0].process (left);
    wetRight = reverb.channels[1].process (right);
    left = (1.0f - reverb.mix) * left + reverb.mix * wetLeft;
    right = reverb.mix * wetRight + (1.0f - reverb.mix) * right;
}

void EffectsChain::reset()
{
    chorusLine.clear();
    chorusPhase = 0.0;
    chorusRate = chorusRateTarget;
    chorusDepth = chorusDepthTarget;
    chorusMix = chorusMixTarget;

    delayLine.clear();
    delayFeedback = delayFeedbackTarget;
    delayMix = delayMixTarget;
    delayTime = 0.0f;

    reverb.clear();
    silentSamples = settledForever;
    chorusWritten = { 0u, 0u, 0 };
}

void EffectsChain::process (float* left, float* right, int numSamples)
{
    if (numSamples <= 0)
        return;

    const bool inputIsSilent = allPositiveZero (left, numSamples) && allPositiveZero (right, numSamples);
    if (inputIsSilent && isSettledToSilence() && settingsKeepSilence())
    {
        advanceSilently (numSamples);
        trackChorusInput (0u, numSamples);
        return;
    }

    for (int start = 0; start < numSamples; start += maxRun)
    {
        const int count = std::min (maxRun, numSamples - start);
        runChorus (left + start, right + start, count);
        runDelay (left + start, right + start, count);
        runReverb (left + start, right + start, count);
    }

    trackSilence (inputIsSilent, numSamples);
}

// The block path runs each effect over a short run of samples in turn. No
// effect feeds an earlier one, and within each the samples keep their order,
// so every value is computed from the same operands as in processPair. The
// smoothed settings live in locals for the run: a store into a sample buffer
// cannot then force them to be reloaded.
void EffectsChain::runChorus (float* left, float* right, int count)
{
    // The run's own inputs are in the line before a later sample of it reads them.
    const auto inputs = magnitudeRange (left, right, count);
    trackChorusInput (inputs.largest, count);
    const bool addsNothing = chorusAddsNothing (inputs.smallest);

    std::array<float, maxRun> angle, swing, mix;
    stepChorusRun (angle.data(), swing.data(), mix.data(), count);
    if (addsNothing)
        writeChorusOnly (left, right, count);
    else
        readChorus (left, right, angle.data(), swing.data(), mix.data(), count);
}

void EffectsChain::stepChorusRun (float* angle, float* swing, float* mix, int count)
{
    float rate = chorusRate, depth = chorusDepth, mixValue = chorusMix;
    double phase = chorusPhase;
    const double sampleRate = chorusLine.sampleRate;
    if (isFixedPoint (rate, chorusRateTarget, settingStep) && isFixedPoint (depth, chorusDepthTarget, settingStep)
        && isFixedPoint (mixValue, chorusMixTarget, settingStep))
    {
        // Settled settings stay as they are, and the phase step is the same
        // quotient at every sample; the smoothing's wait on itself is skipped.
        cyclephase::run (phase, rate / sampleRate, angle, count);
        for (int k = 0; k < count; ++k)
            angle[k] = angle[k] * twoPi;
        chorusPhase = phase;
        std::fill_n (swing, count, depth * chorusSwingSeconds);
        std::fill_n (mix, count, mixValue);
    }
    else
    {
        glideChorus (angle, swing, mix, count);
    }
}

// A chorus whose mix m glides to 0 gives m x wet + (1 - m) x dry. Once |m|
// is below 2^-25, 1 - m rounds to 1, and m x wet (at most |m| times the
// line's peak, and one rounding) is less than half an ulp of any dry sample
// of magnitude above |m| x peak x 2^25, so the sum rounds to the dry sample.
// Under the processor's flush to zero, a glide down ends near 1e-35 rather
// than at 0, which this covers too. Then only the line's writes and the
// settings' steps remain. A dry zero has no such margin, so it takes the
// full path.
bool EffectsChain::chorusAddsNothing (std::uint32_t smallestInput) const
{
    constexpr double blendMargin = 0x1p-25;
    constexpr double roundingAllowance = 1.0 + 0x1p-20;
    if (chorusMixTarget != 0.0f || ! (std::abs (chorusMix) < blendMargin) || ! chorusReadsStayInTheLine())
        return false;
    // An infinite or NaN peak fails the comparison.
    const double peak = std::bit_cast<float> (std::max (chorusWritten.previous, chorusWritten.current));
    const double dry = std::bit_cast<float> (smallestInput);
    return std::abs (static_cast<double> (chorusMix)) * peak * roundingAllowance < dry * blendMargin;
}

void EffectsChain::trackChorusInput (std::uint32_t largestInput, int count)
{
    auto& w = chorusWritten;
    w.current = std::max (w.current, largestInput);
    w.filled = count > chorusLine.bufferLength - w.filled ? chorusLine.bufferLength : w.filled + count;
    if (w.filled >= chorusLine.bufferLength)
    {
        w.previous = w.current;
        w.current = 0u;
        w.filled = 0;
    }
}

// The chorus without its reads: the line stores the dry input, which passes
// on unchanged.
void EffectsChain::writeChorusOnly (const float* left, const float* right, int count)
{
    auto& line = chorusLine;
    for (int i = 0; i < count; ++i)
    {
        line.write (left[i], right[i]);
        line.advance();
    }
}

void EffectsChain::glideChorus (float* angle, float* swing, float* mix, int count)
{
    float rate = chorusRate, depth = chorusDepth, mixValue = chorusMix;
    double phase = chorusPhase;
    const double sampleRate = chorusLine.sampleRate;
    for (int i = 0; i < count; ++i)
    {
        smooth (rate, chorusRateTarget, settingStep);
        smooth (depth, chorusDepthTarget, settingStep);
        smooth (mixValue, chorusMixTarget, settingStep);
        cyclephase::step (phase, rate / sampleRate);
        angle[i] = static_cast<float> (phase) * twoPi;
        swing[i] = depth * chorusSwingSeconds;
        mix[i] = mixValue;
    }
    chorusRate = rate;
    chorusDepth = depth;
    chorusMix = mixValue;
    chorusPhase = phase;
}

void EffectsChain::readChorus (float* left, float* right, const float* angle, const float* swing, const float* mix, int count)
{
    // The sines in a loop of their own, vectorised as the voice's are: a call
    // inside the read loop would make every live value there go through
    // memory around it.
    std::array<float, maxRun> delayLeft, delayRight;
    voiceKernels().chorusDelays (angle, swing, quarterCycle, chorusCentreSeconds, static_cast<float> (chorusLine.sampleRate),
                                 delayLeft.data(), delayRight.data(), count);

    auto& line = chorusLine;
    for (int i = 0; i < count; ++i)
    {
        i += readChorusInGroups (line, delayLeft.data() + i, delayRight.data() + i, mix + i, left + i, right + i, count - i);
        if (i == count)
            break;
        const auto k = static_cast<size_t> (i);
        const float wetLeft = line.readInterpolated (line.left, delayLeft[k]);
        const float wetRight = line.readInterpolated (line.right, delayRight[k]);
        line.write (left[i], right[i]);
        left[i] = mix[k] * wetLeft + (1.0f - mix[k]) * left[i];
        right[i] = mix[k] * wetRight + (1.0f - mix[k]) * right[i];
        line.advance();
    }
}

void EffectsChain::runDelay (float* left, float* right, int count)
{
    // Chosen once per run. If the settings settle midway through a gliding run, the remaining
    // smoothing steps leave their bits unchanged, so the result is the same.
    if (isFixedPoint (delayTime, delayTimeTarget, delayTimeStep)
        && isFixedPoint (delayFeedback, delayFeedbackTarget, settingStep)
        && isFixedPoint (delayMix, delayMixTarget, settingStep))
        runDelay<false> (left, right, count);
    else
        runDelay<true> (left, right, count);
}

template <bool gliding>
void EffectsChain::runDelay (float* left, float* right, int count)
{
    float time = delayTime, feedback = delayFeedback, mix = delayMix;
    auto& line = delayLine;
    for (int i = 0; i < count; ++i)
    {
        // Settled, the samples go four at a time wherever they can; the
        // write position's wrap and the run's end go one at a time.
        if constexpr (! gliding)
        {
            i += runSettledDelayInGroups (line, time, feedback, mix, left + i, right + i, count - i);
            if (i == count)
                break;
        }
        if constexpr (gliding)
            smooth (time, delayTimeTarget, delayTimeStep);
        const float wetLeft = line.readInterpolated (line.left, time);
        const float wetRight = line.readInterpolated (line.right, time);
        if constexpr (gliding)
        {
            smooth (feedback, delayFeedbackTarget, settingStep);
            smooth (mix, delayMixTarget, settingStep);
        }
        line.write (feedback * wetLeft + left[i], feedback * wetRight + right[i]);
        left[i] = mix * wetLeft + (1.0f - mix) * left[i];
        right[i] = mix * wetRight + (1.0f - mix) * right[i];
        line.advance();
    }
    delayTime = time;
    delayFeedback = feedback;
    delayMix = mix;
}

void EffectsChain::runReverb (float* left, float* right, int count)
{
    std::array<float, maxRun> mix, wetLeft, wetRight;
    float mixValue = reverb.mix;
    if (isFixedPoint (mixValue, reverb.mixTarget, settingStep))
    {
        std::fill_n (mix.begin(), count, mixValue);
    }
    else
    {
        for (int i = 0; i < count; ++i)
        {
            smooth (mixValue, reverb.mixTarget, settingStep);
            mix[static_cast<size_t> (i)] = mixValue;
        }
        reverb.mix = mixValue;
    }

    reverb.processRun (left, right, wetLeft.data(), wetRight.data(), count);

    for (int i = 0; i < count; ++i)
    {
        const auto k = static_cast<size_t> (i);
        left[i] = (1.0f - mix[k]) * left[i] + mix[k] * wetLeft[k];
        right[i] = mix[k] * wetRight[k] + (1.0f - mix[k]) * right[i];
    }
}

// With every buffer and comb state a positive zero, finite blend factors and
// positive-zero input, each read, product and sum of processSample is a
// positive zero again, so only the indices, the phase and the smoothed values
// change. They are stepped here exactly as processSample steps them.
void EffectsChain::advanceSilently (int numSamples)
{
    if (smoothingHasSettled())
    {
        // Every smoothed value sits at its fixed point, so the phase step is
        // the same quotient at every sample.
        cyclephase::skip (chorusPhase, chorusRate / chorusLine.sampleRate, numSamples);
    }
    else
    {
        for (int i = 0; i < numSamples; ++i)
        {
            stepChorusSettings();
            smooth (delayTime, delayTimeTarget, delayTimeStep);
            smooth (delayFeedback, delayFeedbackTarget, settingStep);
            smooth (delayMix, delayMixTarget, settingStep);
            smooth (reverb.mix, reverb.mixTarget, settingStep);
        }
    }

    chorusLine.advanceBy (numSamples);
    delayLine.advanceBy (numSamples);
    for (auto& channel : reverb.channels)
    {
        for (auto& comb : channel.combs)
            advanceStageBy (comb, numSamples);
        for (auto& allpass : channel.allpasses)
            advanceStageBy (allpass, numSamples);
    }
}

bool EffectsChain::smoothingHasSettled() const
{
    return isFixedPoint (chorusRate, chorusRateTarget, settingStep)
           && isFixedPoint (chorusDepth, chorusDepthTarget, settingStep)
           && isFixedPoint (chorusMix, chorusMixTarget, settingStep)
           && isFixedPoint (delayTime, delayTimeTarget, delayTimeStep)
           && isFixedPoint (delayFeedback, delayFeedbackTarget, settingStep)
           && isFixedPoint (delayMix, delayMixTarget, settingStep)
           && isFixedPoint (reverb.mix, reverb.mixTarget, settingStep);
}

bool EffectsChain::isSettledToSilence() const
{
    // By then each slot of even the longest ring has been overwritten with a zero. If that ring
    // held 57600 samples, 900 silent blocks of 64 would be needed.
    return silentSamples >= longestBuffer();
}

namespace
{
bool within (float v, double limit) { return std::abs (v) <= limit; }
}

// Bounded rates and depths keep every chorus read position one that
// processSample reads without falling back to NaN.
bool EffectsChain::chorusReadsStayInTheLine() const
{
    const double rateLimit = chorusLine.sampleRate;
    return std::isfinite (chorusPhase) && within (chorusRate, rateLimit) && within (chorusRateTarget, rateLimit)
           && within (chorusDepth, 1.0) && within (chorusDepthTarget, 1.0);
}

// Finite blends keep every product with a zero a zero; bounded rates, depths
// and times keep every read position one that processSample reads without
// falling back to NaN, so skipping the reads changes nothing.
bool EffectsChain::settingsKeepSilence() const
{
    const auto finite = [] (float v) { return std::isfinite (v); };
    const auto delayLimit = static_cast<double> (delayLine.bufferLength);

    bool ok = chorusReadsStayInTheLine()
              && finite (chorusMix) && finite (chorusMixTarget)
              && within (delayTime, delayLimit) && within (delayTimeTarget, delayLimit)
              && finite (delayFeedback) && finite (delayFeedbackTarget) && finite (delayMix) && finite (delayMixTarget)
              && finite (reverb.mix) && finite (reverb.mixTarget);
    for (const auto& channel : reverb.channels)
    {
        for (const auto& comb : channel.combs)
            ok = ok && finite (comb.feedback) && finite (comb.damping);
        for (const auto& allpass : channel.allpasses)
            ok = ok && finite (allpass.gain);
    }
    return ok;
}

void EffectsChain::trackSilence (bool inputWasSilent, int numSamples)
{
    // Sounding input settles the question at once and spares the scan of the buffers. Silent input
    // alone is not enough, since echoes and reverb may still be writing nonzero values.
    if (! inputWasSilent || ! lastWritesArePositiveZero (numSamples))
    {
        silentSamples = 0;
        return;
    }

    // Compares before adding so that the sum cannot overflow; the count stops at the ceiling
    // instead.
    silentSamples = silentSamples > settledForever - numSamples ? settledForever : silentSamples + numSamples;
}

bool EffectsChain::lastWritesArePositiveZero (int numSamples) const
{
    const auto lineIsSilent = [numSamples] (const DelayLine& line) {
        // The leading :: is needed: inside the class the plain name finds the member function,
        // which hides the helper for a single buffer.
        return ::lastWritesArePositiveZero (line.left, line.writeIndex, numSamples)
               && ::lastWritesArePositiveZero (line.right, line.writeIndex, numSamples);
    };
    if (! lineIsSilent (chorusLine) || ! lineIsSilent (delayLine))
        return false;

    for (const auto& channel : reverb.channels)
    {
        // A comb's store lies outside its ring buffer, so the scan of recent writes would miss a
        // value still held there.
        for (const auto& comb : channel.combs)
            if (! isPositiveZero (comb.store) || ! ::lastWritesArePositiveZero (comb.buffer, comb.index, numSamples))
                return false;
        for (const auto& allpass : channel.allpasses)
            if (! ::lastWritesArePositiveZero (allpass.buffer, allpass.index, numSamples))
                return false;
    }
    return true;
}

// The silence threshold: shorter buffers are overwritten sooner, so covering the longest covers
// them all. It is worked out on each call and so follows the current buffer lengths.
int EffectsChain::longestBuffer() const
{
    int longest = std::max (chorusLine.bufferLength, delayLine.bufferLength);
    for (const auto& channel : reverb.channels)
    {
        for (const auto& comb : channel.combs)
            longest = std::max (longest, comb.bufferLength);
        for (const auto& allpass : channel.allpasses)
            longest = std::max (longest, allpass.bufferLength);
    }
    return longest;
}
