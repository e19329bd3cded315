#include "processor/Reverb.h"

#include "processor/Transpose4.h"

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
// A stage's read and write positions for the run, as pointers, each with how
// far it goes before it wraps.
struct StagePositions
{
    float* read;
    float* write;
    int readLeft;
    int writeLeft;
    int length;
};

struct ChannelPositions
{
    std::array<StagePositions, 4> combs;
    std::array<StagePositions, 2> allpasses;
};

// A channel's settings and comb states in locals for the run, so that a store
// into a buffer cannot force them to be reloaded.
struct ChannelSettings
{
    std::array<float, 4> feedback;
    std::array<float, 4> damping;
    std::array<float, 4> store;
    std::array<float, 2> gain;
};

template <typename Stage>
StagePositions positionsOf (Stage& stage)
{
    float* base = stage.buffer.data();
    const int read = readIndexOf (stage);
    return { base + read, base + stage.index, stage.bufferLength - read, stage.bufferLength - stage.index, stage.bufferLength };
}

ChannelPositions positionsOf (ReverbChannel& channel)
{
    auto& c = channel.combs;
    return { { positionsOf (c[0]), positionsOf (c[1]), positionsOf (c[2]), positionsOf (c[3]) },
             { positionsOf (channel.allpasses[0]), positionsOf (channel.allpasses[1]) } };
}

ChannelSettings settingsOf (const ReverbChannel& channel)
{
    const auto& c = channel.combs;
    return { { c[0].feedback, c[1].feedback, c[2].feedback, c[3].feedback },
             { c[0].damping, c[1].damping, c[2].damping, c[3].damping },
             { c[0].store, c[1].store, c[2].store, c[3].store },
             { channel.allpasses[0].gain, channel.allpasses[1].gain } };
}

// A stretch is as long as no position wraps within it, and no longer than
// any delay, so that no stage reads a slot it writes within the stretch.
// Every read then sees the value it would see sample by sample, whichever
// order the stretch's reads and writes take.
int shortestDelay (const ReverbChannel& channel)
{
    int shortest = channel.combs[0].delay;
    for (const auto& comb : channel.combs)
        shortest = std::min (shortest, comb.delay);
    for (const auto& allpass : channel.allpasses)
        shortest = std::min (shortest, allpass.delay);
    return shortest;
}

int stretchLength (const ChannelPositions& p, int limit)
{
    for (const auto& comb : p.combs)
        limit = std::min ({ limit, comb.readLeft, comb.writeLeft });
    for (const auto& allpass : p.allpasses)
        limit = std::min ({ limit, allpass.readLeft, allpass.writeLeft });
    return limit;
}

void advance (float*& at, int& left, int length, int count)
{
    at += count;
    left -= count;
    if (left == 0)
    {
        at -= length;
        left = length;
    }
}

void advance (ChannelPositions& p, int count)
{
    for (auto& comb : p.combs)
    {
        advance (comb.read, comb.readLeft, comb.length, count);
        advance (comb.write, comb.writeLeft, comb.length, count);
    }
    for (auto& allpass : p.allpasses)
    {
        advance (allpass.read, allpass.readLeft, allpass.length, count);
        advance (allpass.write, allpass.writeLeft, allpass.length, count);
    }
}

// The run's positions and comb states go back into the stages.
template <typename Stage>
void keep (Stage& stage, const StagePositions& p)
{
    stage.index = static_cast<int> (p.write - stage.buffer.data());
}

void keep (ReverbChannel& channel, const ChannelPositions& p, const ChannelSettings& s)
{
    for (size_t k = 0; k < 4; ++k)
    {
        keep (channel.combs[k], p.combs[k]);
        channel.combs[k].store = s.store[k];
    }
    for (size_t k = 0; k < 2; ++k)
        keep (channel.allpasses[k], p.allpasses[k]);
}

// ReverbChannel::process on samples [from, to) of a stretch.
void stepSamples (const ChannelPositions& p, ChannelSettings& s, const float* in, float* out, int from, int to)
{
    for (int i = from; i < to; ++i)
    {
        const float x = in[i];
        float sum = 0.0f;
        for (size_t k = 0; k < 4; ++k)
        {
            const float y = p.combs[k].read[i];
            s.store[k] = (1.0f - s.damping[k]) * y + s.damping[k] * s.store[k];
            p.combs[k].write[i] = s.store[k] * s.feedback[k] + x;
            sum = sum + y;
        }

        float a = sum * combOutputScale;
        for (size_t k = 0; k < 2; ++k)
        {
            const float v = p.allpasses[k].read[i];
            const float passed = v - s.gain[k] * a;
            p.allpasses[k].write[i] = s.gain[k] * passed + a;
            a = passed;
        }
        out[i] = a;
    }
}

#if defined(__SSE2__) || defined(_M_X64)
// Four samples at a time, with the same operations on the same operands as
// stepSamples. A comb's state depends on its previous state, so those steps
// run with a channel's four combs side by side, one sample after the other;
// both channels in one loop keep two such chains in flight. The sums and the
// allpasses wait on nothing and run four samples side by side.
struct CombLanes
{
    __m128 undamped;
    __m128 damping;
    __m128 feedback;
    __m128 store;
};

CombLanes combLanesOf (const ChannelSettings& s)
{
    const __m128 damping = _mm_loadu_ps (s.damping.data());
    return { _mm_sub_ps (_mm_set1_ps (1.0f), damping), damping, _mm_loadu_ps (s.feedback.data()),
             _mm_loadu_ps (s.store.data()) };
}

// One sample's step of a channel's four combs; leaves the state times the
// feedback in place of the comb outputs.
inline void stepCombs (CombLanes& lanes, __m128& y)
{
    lanes.store = _mm_add_ps (_mm_mul_ps (lanes.undamped, y), _mm_mul_ps (lanes.damping, lanes.store));
    y = _mm_mul_ps (lanes.store, lanes.feedback);
}

// Samples i to i + 3 of a channel's combs; returns what the allpasses take.
inline __m128 combGroup (const ChannelPositions& p, CombLanes& lanes, const float* in, int i)
{
    __m128 y0 = _mm_loadu_ps (p.combs[0].read + i);
    __m128 y1 = _mm_loadu_ps (p.combs[1].read + i);
    __m128 y2 = _mm_loadu_ps (p.combs[2].read + i);
    __m128 y3 = _mm_loadu_ps (p.combs[3].read + i);
    const __m128 sum = _mm_add_ps (_mm_add_ps (_mm_add_ps (_mm_add_ps (_mm_setzero_ps(), y0), y1), y2), y3);

    transposeFour (y0, y1, y2, y3);
    stepCombs (lanes, y0);
    stepCombs (lanes, y1);
    stepCombs (lanes, y2);
    stepCombs (lanes, y3);
    transposeFour (y0, y1, y2, y3);

    const __m128 x = _mm_loadu_ps (in + i);
    _mm_storeu_ps (p.combs[0].write + i, _mm_add_ps (y0, x));
    _mm_storeu_ps (p.combs[1].write + i, _mm_add_ps (y1, x));
    _mm_storeu_ps (p.combs[2].write + i, _mm_add_ps (y2, x));
    _mm_storeu_ps (p.combs[3].write + i, _mm_add_ps (y3, x));
    return _mm_mul_ps (sum, _mm_set1_ps (combOutputScale));
}

inline __m128 allpassGroup (const StagePositions& p, float gain, __m128 a, int i)
{
    const __m128 g = _mm_set1_ps (gain);
    const __m128 passed = _mm_sub_ps (_mm_loadu_ps (p.read + i), _mm_mul_ps (g, a));
    _mm_storeu_ps (p.write + i, _mm_add_ps (_mm_mul_ps (g, passed), a));
    return passed;
}

void allpassGroups (const ChannelPositions& p, const ChannelSettings& s, float* out, int count)
{
    for (int i = 0; i < count; i += 4)
    {
        __m128 a = _mm_loadu_ps (out + i);
        for (size_t k = 0; k < 2; ++k)
            a = allpassGroup (p.allpasses[k], s.gain[k], a, i);
        _mm_storeu_ps (out + i, a);
    }
}

// The whole groups of four of a stretch, on both channels; returns how many
// samples they cover. The allpasses run in a loop of their own, which keeps
// the comb loop's pointers and constants in registers.
int runGroups (const std::array<ChannelPositions, 2>& p, std::array<ChannelSettings, 2>& s, const std::array<const float*, 2>& in,
               const std::array<float*, 2>& out, int count)
{
    const int grouped = count - count % 4;
    if (grouped == 0)
        return 0;

    std::array<CombLanes, 2> lanes { combLanesOf (s[0]), combLanesOf (s[1]) };
    for (int i = 0; i < grouped; i += 4)
    {
        _mm_storeu_ps (out[0] + i, combGroup (p[0], lanes[0], in[0], i));
        _mm_storeu_ps (out[1] + i, combGroup (p[1], lanes[1], in[1], i));
    }
    for (size_t c = 0; c < 2; ++c)
        _mm_storeu_ps (s[c].store.data(), lanes[c].store);
    for (size_t c = 0; c < 2; ++c)
        allpassGroups (p[c], s[c], out[c], grouped);
    return grouped;
}
#else
int runGroups (const std::array<ChannelPositions, 2>&, std::array<ChannelSettings, 2>&, const std::array<const float*, 2>&,
               const std::array<float*, 2>&, int)
{
    return 0;
}
#endif
}

void Reverb::processRun (const float* left, const float* right, float* wetLeft, float* wetRight, int count)
{
    std::array<ChannelPositions, 2> positions { positionsOf (channels[0]), positionsOf (channels[1]) };
    std::array<ChannelSettings, 2> settings { settingsOf (channels[0]), settingsOf (channels[1]) };
    const int longestStretch = std::min (shortestDelay (channels[0]), shortestDelay (channels[1]));

    for (int done = 0; done < count;)
    {
        const int n = stretchLength (positions[1], stretchLength (positions[0], std::min (count - done, longestStretch)));
        const std::array<const float*, 2> in { left + done, right + done };
        const std::array<float*, 2> out { wetLeft + done, wetRight + done };

        const int grouped = runGroups (positions, settings, in, out, n);
        for (size_t c = 0; c < 2; ++c)
        {
            stepSamples (positions[c], settings[c], in[c], out[c], grouped, n);
            advance (positions[c], n);
        }
        done += n;
    }

    for (size_t c = 0; c < 2; ++c)
        keep (channels[c], positions[c], settings[c]);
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
