/*
 * Runs the chorus and the feedback delay over a DelayLine with SSE2 arithmetic, or takes no
 * samples where SSE2 is not available. Delays are range-checked first; positions then become slot
 * pairs and fractions, and each channel's old slots are read before its line and samples are
 * overwritten. The line's writeIndex is shared with the caller's one-sample path, so it moves on
 * by exactly the number of samples returned.
 */
#include "processor/DelayLineGroups.h"

#include <array>
#include <cstdint>

#if defined(__SSE2__) || defined(_M_X64)
 #include <emmintrin.h>
#endif

#if defined(__SSE2__) || defined(_M_X64)
namespace
{
constexpr int group = 4;
constexpr float nearestReach = 5.0f;
// Below 2^24 every slot number and the length itself convert to float without rounding.
constexpr int exactIntegerFloats = 1 << 24;

using Slots = std::array<std::int32_t, group>;

__m128 gather (const std::vector<float>& buffer, const Slots& slots)
{
    // Lane k holds sample k's value, matching the order of the unaligned loads and stores
    // elsewhere.
    const auto at = [&buffer] (std::int32_t slot) { return buffer[static_cast<size_t> (slot)]; };
    return _mm_setr_ps (at (slots[0]), at (slots[1]), at (slots[2]), at (slots[3]));
}

// As DelayLine::readInterpolated for four positions whose wrapped values
// need at most one step each way.
struct Taps
{
    Slots first {}, second {};
    __m128 frac {};
};

Taps tapsAt (__m128 pos, __m128 length, __m128i lengthSlots)
{
    const __m128 below = _mm_cmplt_ps (pos, _mm_setzero_ps());
    pos = _mm_or_ps (_mm_and_ps (below, _mm_add_ps (pos, length)), _mm_andnot_ps (below, pos));
    // Needed even after the add above: with length 2205, a position of -0.0001 plus 2205 rounds to
    // 2205.0, which would index one past the end; this step turns it into 0.
    const __m128 beyond = _mm_cmpge_ps (pos, length);
    pos = _mm_or_ps (_mm_and_ps (beyond, _mm_sub_ps (pos, length)), _mm_andnot_ps (beyond, pos));

    // Truncation equals rounding down here, as the wrapped position is not negative.
    const __m128i i = _mm_cvttps_epi32 (pos);
    const __m128i next = _mm_add_epi32 (i, _mm_set1_epi32 (1));
    // The comparison gives all ones or zero per lane, so the last slot's neighbour becomes slot 0:
    // with length 2205, i = 2204 gives next = 2205, masked to 0.
    const __m128i j = _mm_and_si128 (next, _mm_cmplt_epi32 (next, lengthSlots));
    Taps t;
    _mm_storeu_si128 (reinterpret_cast<__m128i*> (t.first.data()), i);
    _mm_storeu_si128 (reinterpret_cast<__m128i*> (t.second.data()), j);
    t.frac = _mm_sub_ps (pos, _mm_cvtepi32_ps (i));
    return t;
}

__m128 readTaps (const std::vector<float>& buffer, const Taps& t)
{
    const __m128 a = gather (buffer, t.first), b = gather (buffer, t.second);
    // Keep the operations as they are in readInterpolated; a rearranged or fused form could round
    // differently and break the bit-for-bit match.
    return _mm_add_ps (_mm_mul_ps (_mm_sub_ps (_mm_set1_ps (1.0f), t.frac), a), _mm_mul_ps (t.frac, b));
}

struct Blend
{
    __m128 feedback, mix, dryShare;
};

void stepChannel (std::vector<float>& buffer, const Taps& taps, const Blend& b, float* samples, int writeIndex)
{
    // Both loads must precede the stores, since the second store overwrites the dry samples in
    // place.
    const __m128 wet = readTaps (buffer, taps);
    const __m128 dry = _mm_loadu_ps (samples);
    _mm_storeu_ps (buffer.data() + writeIndex, _mm_add_ps (_mm_mul_ps (b.feedback, wet), dry));
    _mm_storeu_ps (samples, _mm_add_ps (_mm_mul_ps (b.mix, wet), _mm_mul_ps (b.dryShare, dry)));
}

// The line's length as the group arithmetic needs it, and the write
// positions of the next group.
struct Line
{
    int length;
    __m128 lengthFloats;
    __m128i lengthSlots;

    explicit Line (const DelayLine& line)
        : length (line.bufferLength), lengthFloats (_mm_set1_ps (static_cast<float> (line.bufferLength))),
          lengthSlots (_mm_set1_epi32 (line.bufferLength))
    {
    }

    bool groupsFit() const { return length < exactIntegerFloats; }
    // The second condition keeps the four stores inside the buffer: writeIndex = length - 4 still
    // fits, length - 3 does not.
    bool groupFits (const DelayLine& line, int done, int count) const { return done + group <= count && line.writeIndex + group <= length; }

    Taps tapsBack (int writeIndex, __m128 delays) const
    {
        const __m128 writes = _mm_cvtepi32_ps (_mm_add_epi32 (_mm_set1_epi32 (writeIndex), _mm_setr_epi32 (0, 1, 2, 3)));
        return tapsAt (_mm_sub_ps (writes, delays), lengthFloats, lengthSlots);
    }

    // Every delay of the group reaches no slot the group writes.
    bool reachesOnlyEarlierSlots (__m128 delays) const
    {
        // With a delay of 5, the group's last sample (w + 3) reads slots w - 2 and w - 1, just
        // short of the first write at w. The upper bound also keeps positions above -length, so
        // one wrap is enough. A NaN delay fails both comparisons, and a line shorter than 10 slots
        // admits no delay.
        const __m128 inside = _mm_and_ps (_mm_cmpge_ps (delays, _mm_set1_ps (nearestReach)),
                                          _mm_cmple_ps (delays, _mm_sub_ps (lengthFloats, _mm_set1_ps (nearestReach))));
        return _mm_movemask_ps (inside) == 0xf;
    }

    // After groupFits, writeIndex + 4 is at most length, so the wrap lands exactly on 0.
    void advance (DelayLine& line) const { line.writeIndex = line.writeIndex + group < length ? line.writeIndex + group : 0; }
};
}

int runSettledDelayInGroups (DelayLine& line, float time, float feedback, float mix, float* left, float* right, int count)
{
    const Line l (line);
    const __m128 times = _mm_set1_ps (time);
    // One check covers the whole run because the time is constant. A time of 0, as after a reset,
    // takes no samples here.
    if (! l.groupsFit() || ! l.reachesOnlyEarlierSlots (times))
        return 0;

    const Blend blend { _mm_set1_ps (feedback), _mm_set1_ps (mix), _mm_set1_ps (1.0f - mix) };
    int done = 0;
    for (; l.groupFits (line, done, count); done += group)
    {
        const int w = line.writeIndex;
        // Both channels share the taps, having the same time and write position.
        const auto taps = l.tapsBack (w, times);
        stepChannel (line.left, taps, blend, left + done, w);
        stepChannel (line.right, taps, blend, right + done, w);
        l.advance (line);
    }
    return done;
}

int readChorusInGroups (DelayLine& line, const float* delayLeft, const float* delayRight, const float* mix,
                        float* left, float* right, int count)
{
    const Line l (line);
    if (! l.groupsFit())
        return 0;

    int done = 0;
    for (; l.groupFits (line, done, count); done += group)
    {
        const __m128 toLeft = _mm_loadu_ps (delayLeft + done), toRight = _mm_loadu_ps (delayRight + done);
        // Chorus delays change per sample, so each group is checked before anything is written; on
        // a break, the line and samples from done onwards are untouched.
        if (! l.reachesOnlyEarlierSlots (toLeft) || ! l.reachesOnlyEarlierSlots (toRight))
            break;
        const int w = line.writeIndex;
        const __m128 wetLeft = readTaps (line.left, l.tapsBack (w, toLeft));
        const __m128 wetRight = readTaps (line.right, l.tapsBack (w, toRight));
        const __m128 dryLeft = _mm_loadu_ps (left + done), dryRight = _mm_loadu_ps (right + done);
        _mm_storeu_ps (line.left.data() + w, dryLeft);
        _mm_storeu_ps (line.right.data() + w, dryRight);
        const __m128 m = _mm_loadu_ps (mix + done);
        const __m128 dryShare = _mm_sub_ps (_mm_set1_ps (1.0f), m);
        _mm_storeu_ps (left + done, _mm_add_ps (_mm_mul_ps (m, wetLeft), _mm_mul_ps (dryShare, dryLeft)));
        _mm_storeu_ps (right + done, _mm_add_ps (_mm_mul_ps (m, wetRight), _mm_mul_ps (dryShare, dryRight)));
        l.advance (line);
    }
    return done;
}
#else
int runSettledDelayInGroups (DelayLine&, float, float, float, float*, float*, int)
{
    // Zero samples taken leaves the caller's loop to step each one itself.
    return 0;
}

int readChorusInGroups (DelayLine&, const float*, const float*, const float*, float*, float*, int)
{
    return 0;
}
#endif
