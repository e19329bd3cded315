/*
 * Reverberates each channel through four parallel combs, summed, and then two allpasses in series.
 * Each stage is a ring buffer with one write index, from which the read position is derived by
 * subtracting the delay. prepare sizes the buffers and has to come before processing;
 * setParameters then changes delays, feedback and damping without allocating. process takes single
 * samples and processRun whole runs, and both carry on from the same indices and stores.
 */
#include "processor/Reverb.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double fallbackSampleRate = 44100.0;
constexpr double tuningSampleRate = 44100.0;
constexpr int guardSamples = 8;
constexpr double combBufferFactor = 1.6;
constexpr double allpassBufferFactor = 1.2;
constexpr float combOutputScale = 0.25f;

// Tuning lengths at 44100, left channel then right (23 samples longer).
constexpr std::array<std::array<int, 4>, 2> combBaseLengths { { { 1116, 1188, 1277, 1356 },
                                                               { 1139, 1211, 1300, 1379 } } };
constexpr std::array<std::array<int, 2>, 2> allpassBaseLengths { { { 556, 441 }, { 579, 464 } } };

// assign zeroes the buffer and may allocate. The delay is left as it was, so tuneStage has to
// follow. A comb of 1116 at 44100 gets ceil (1116 * 1.6) + 8 = 1794 samples.
template <typename Stage>
void sizeStage (Stage& stage, int baseLength, double factor, double scale)
{
    stage.baseLength = baseLength;
    stage.sampleRateScale = scale;
    stage.bufferLength = static_cast<int> (std::ceil (baseLength * factor * scale)) + guardSamples;
    stage.buffer.assign (static_cast<size_t> (stage.bufferLength), 0.0f);
    stage.index = 0;
}

template <typename Stage>
void tuneStage (Stage& stage, float lengthScale)
{
    const auto scaled = static_cast<int> (stage.baseLength * static_cast<double> (lengthScale) * stage.sampleRateScale);
    // The delay stays between 1 and bufferLength - 1, so a single wrap in readIndexOf is enough.
    // The upper bound does take effect: at 44100 and size 1 the allpass of 556 asks for 834
    // samples, but its buffer of 676 allows 675.
    stage.delay = std::min (std::max (scaled, 1), stage.bufferLength - 1);
}


template <typename Stage>
int readIndexOf (const Stage& stage)
{
    const int r = stage.index - stage.delay;
    return r < 0 ? r + stage.bufferLength : r;
}

template <typename Stage>
void advance (Stage& stage)
{
    if (++stage.index >= stage.bufferLength)
        stage.index = 0;
}

template <typename Stage>
void clearStage (Stage& stage)
{
    std::fill (stage.buffer.begin(), stage.buffer.end(), 0.0f);
    stage.index = 0;
}
}

float CombFilter::process (float input)
{
    const float y = buffer[static_cast<size_t> (readIndexOf (*this))];
    // A one-pole low-pass that sits in the feedback path alone; the y returned is not damped by it
    // on this pass. At damping 0 the store equals y, and higher values make the highs die away
    // sooner.
    store = (1.0f - damping) * y + damping * store;
    buffer[static_cast<size_t> (index)] = store * feedback + input;
    advance (*this);
    return y;
}

float AllpassFilter::process (float input)
{
    const float v = buffer[static_cast<size_t> (readIndexOf (*this))];
    const float out = v - gain * input;
    // Feeding back the output, not v, is what gives an allpass the same gain at all frequencies.
    buffer[static_cast<size_t> (index)] = gain * out + input;
    advance (*this);
    return out;
}

float ReverbChannel::process (float input)
{
    float sum = 0.0f;
    for (auto& comb : combs)
        sum = sum + comb.process (input);

    float a = sum * combOutputScale;
    for (auto& allpass : allpasses)
        a = allpass.process (a);
    return a;
}

namespace
{
// Where a stage reads and writes during a stretch in which neither position
// wraps: plain pointers, stepped together.
struct StretchPointers
{
    const float* read;
    float* write;
};

// How far a stage's read and write positions both go before either wraps.
template <typename Stage>
int stretchBeforeWrap (const Stage& stage)
{
    // Both positions lie below bufferLength, so the result is at least 1 and processRun moves on
    // in each pass. Length 20, index 3 and delay 10 put the read at 13, giving min (17, 7) = 7.
    return std::min (stage.bufferLength - stage.index, stage.bufferLength - readIndexOf (stage));
}

template <typename Stage>
StretchPointers pointers (Stage& stage)
{
    float* base = stage.buffer.data();
    return { base + readIndexOf (stage), base + stage.index };
}

template <typename Stage>
void advanceBy (Stage& stage, int count)
{
    // The count is at most bufferLength - index, so the index can reach the length but not pass
    // it, and then becomes 0.
    stage.index += count;
    if (stage.index >= stage.bufferLength)
        stage.index -= stage.bufferLength;
}
}

// The same steps as process, sample by sample, over stretches in which no
// position wraps, so each stage steps two pointers instead of wrapping two
// indices. A read of a slot written earlier in the stretch still follows the
// write, since every access goes through the buffer in sample order.
void ReverbChannel::processRun (const float* input, float* output, int count)
{
    const std::array<float, 4> feedback { combs[0].feedback, combs[1].feedback, combs[2].feedback, combs[3].feedback };
    const std::array<float, 4> damping { combs[0].damping, combs[1].damping, combs[2].damping, combs[3].damping };
    const std::array<float, 2> gain { allpasses[0].gain, allpasses[1].gain };
    std::array<float, 4> store { combs[0].store, combs[1].store, combs[2].store, combs[3].store };

    for (int done = 0; done < count;)
    {
        int n = count - done;
        for (const auto& comb : combs)
            n = std::min (n, stretchBeforeWrap (comb));
        for (const auto& allpass : allpasses)
            n = std::min (n, stretchBeforeWrap (allpass));

        const std::array<StretchPointers, 4> c { pointers (combs[0]), pointers (combs[1]), pointers (combs[2]), pointers (combs[3]) };
        const std::array<StretchPointers, 2> ap { pointers (allpasses[0]), pointers (allpasses[1]) };
        const float* in = input + done;
        float* out = output + done;

        for (int i = 0; i < n; ++i)
        {
            // The input sample is read before out[i] is written, so input and output may be the
            // same buffer.
            const float x = in[i];
            float sum = 0.0f;
            for (size_t k = 0; k < 4; ++k)
            {
                const float y = c[k].read[i];
                store[k] = (1.0f - damping[k]) * y + damping[k] * store[k];
                c[k].write[i] = store[k] * feedback[k] + x;
                sum = sum + y;
            }

            float a = sum * combOutputScale;
            for (size_t k = 0; k < 2; ++k)
            {
                const float v = ap[k].read[i];
                const float passed = v - gain[k] * a;
                // Here a is still this stage's input; it takes the output only after the write.
                ap[k].write[i] = gain[k] * passed + a;
                a = passed;
            }
            out[i] = a;
        }

        for (auto& comb : combs)
            advanceBy (comb, n);
        for (auto& allpass : allpasses)
            advanceBy (allpass, n);
        done += n;
    }

    // The loop ran on local copies; without this the next call would start from an old damping
    // state.
    for (size_t k = 0; k < 4; ++k)
        combs[k].store = store[k];
}

void Reverb::prepare (double newSampleRate)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : fallbackSampleRate;
    const double scale = sampleRate / tuningSampleRate;

    for (size_t c = 0; c < channels.size(); ++c)
    {
        auto& channel = channels[c];
        for (size_t i = 0; i < channel.combs.size(); ++i)
        {
            sizeStage (channel.combs[i], combBaseLengths[c][i], combBufferFactor, scale);
            channel.combs[i].store = 0.0f;
        }
        for (size_t i = 0; i < channel.allpasses.size(); ++i)
            sizeStage (channel.allpasses[i], allpassBaseLengths[c][i], allpassBufferFactor, scale);
    }

    // The buffers may have changed length, so the delays are worked out again.
    setParameters();
}

void Reverb::setParameters()
{
    // Size 0 to 1 scales the lengths by 0.6 to 1.5 and sets the feedback from 0.8 to 0.9, below 1
    // so that the tail dies away. At size 0.5 the scale is 1.05, and a comb of 1116 gets a delay
    // of 1171 at 44100.
    const float lengthScale = size * 0.9f + 0.6f;
    const float combFeedback = size * 0.1f + 0.8f;

    for (auto& channel : channels)
    {
        for (auto& comb : channel.combs)
        {
            tuneStage (comb, lengthScale);
            comb.feedback = combFeedback;
            comb.damping = damping;
        }
        for (auto& allpass : channel.allpasses)
            tuneStage (allpass, lengthScale);
    }
}

void Reverb::clear()
{
    for (auto& channel : channels)
    {
        for (auto& comb : channel.combs)
        {
            clearStage (comb);
            comb.store = 0.0f;
        }
        for (auto& allpass : channel.allpasses)
            clearStage (allpass);
    }
    // The mix takes its target at once, so no change of mix is left pending after a clear.
    mix = mixTarget;
}
