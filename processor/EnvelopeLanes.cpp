#include "processor/EnvelopeLanes.h"

#include <algorithm>
#include <cassert>
#include <limits>

#if defined(__SSE2__) || defined(_M_X64)
 #include <emmintrin.h>
#endif

namespace envelopelanes
{
namespace
{
// One sample of an envelope by Envelope::advance, noting when it falls idle.
void advanceOne (Lane& lane, int n)
{
    auto& e = *lane.envelope;
    lane.out[n] = e.advance (lane.shares[static_cast<size_t> (e.state) % lane.shares.size()]);
    if (e.isIdle() && lane.lastRunning > n)
        lane.lastRunning = n;
}

void startRuns (Lane* lanes, int count, int numSamples)
{
    for (int k = 0; k < count; ++k)
        lanes[k].lastRunning = lanes[k].envelope->isIdle() ? -1 : numSamples;
}

// Each envelope alone, as the reference step does it; a lane that falls idle
// stays idle and gives 0 from then on.
void stepOneByOne (Lane* lanes, int count, int numSamples)
{
    for (int k = 0; k < count; ++k)
    {
        auto& lane = lanes[k];
        for (int n = 0; n < numSamples && lane.lastRunning == numSamples; ++n)
            advanceOne (lane, n);
        if (lane.lastRunning < numSamples)
            std::fill (lane.out + lane.lastRunning + 1, lane.out + numSamples, 0.0f);
    }
}
}

#if defined(__SSE2__) || defined(_M_X64)
namespace
{
constexpr float attackPeak = 0.999f;
constexpr float landingDistance = 0.001f;
constexpr float silence = 0.001f;
constexpr float never = std::numeric_limits<float>::infinity();

// Every moving segment is level + share * (goal - level), with its own goal;
// what ends it is a level at or above peak (attack), at or below floor
// (release) or within landing of the sustain level (decay). A lane that
// holds has a share of 0, and no bound it can meet.
struct LaneValues
{
    alignas (16) std::array<float, maxLanes> level {}, share {}, goal {}, sustain {}, peak {}, floor {}, landing {};
};

// Fills lane k from its envelope; false when the envelope's next step must
// be taken by Envelope::advance (a sustain too low to hold ends at once).
bool load (LaneValues& v, size_t k, const Lane& lane)
{
    const auto& e = *lane.envelope;
    v.level[k] = 0.0f;
    v.share[k] = 0.0f;
    v.goal[k] = 0.0f;
    v.sustain[k] = 0.0f;
    v.peak[k] = never;
    v.floor[k] = -never;
    v.landing[k] = 0.0f;
    switch (static_cast<Envelope::State> (e.state))
    {
        case Envelope::State::attack:
            v.level[k] = e.level;
            v.share[k] = lane.shares[static_cast<size_t> (Envelope::State::attack)];
            v.goal[k] = 1.0f;
            v.peak[k] = attackPeak;
            return true;
        case Envelope::State::decay:
            v.level[k] = e.level;
            v.share[k] = lane.shares[static_cast<size_t> (Envelope::State::decay)];
            v.goal[k] = e.sustain;
            v.sustain[k] = e.sustain;
            v.landing[k] = landingDistance;
            return true;
        case Envelope::State::release:
            v.level[k] = e.level;
            v.share[k] = lane.shares[static_cast<size_t> (Envelope::State::release)];
            v.floor[k] = silence;
            return true;
        case Envelope::State::sustain:
            // The held value goes through the same sum: sustain + 0 * 0.
            v.level[k] = e.sustain;
            v.goal[k] = e.sustain;
            return e.sustain > silence;
        case Envelope::State::idle:
        default:
            return true;
    }
}

bool isMoving (const Envelope& e)
{
    return e.state == static_cast<int> (Envelope::State::attack) || e.state == static_cast<int> (Envelope::State::decay)
           || e.state == static_cast<int> (Envelope::State::release);
}

bool loadAll (LaneValues& v, const Lane* lanes, int count)
{
    bool ready = true;
    for (int k = 0; k < count; ++k)
        ready = load (v, static_cast<size_t> (k), lanes[k]) && ready;
    for (int k = count; k < maxLanes; ++k)
    {
        const auto s = static_cast<size_t> (k);
        v.level[s] = v.share[s] = v.goal[s] = v.sustain[s] = v.landing[s] = 0.0f;
        v.peak[s] = never;
        v.floor[s] = -never;
    }
    return ready;
}

struct Registers
{
    __m128 level, share, goal, sustain, peak, floor, landing;

    Registers (const LaneValues& v, size_t at)
        : level (_mm_load_ps (v.level.data() + at)), share (_mm_load_ps (v.share.data() + at)),
          goal (_mm_load_ps (v.goal.data() + at)), sustain (_mm_load_ps (v.sustain.data() + at)),
          peak (_mm_load_ps (v.peak.data() + at)), floor (_mm_load_ps (v.floor.data() + at)),
          landing (_mm_load_ps (v.landing.data() + at))
    {
    }

    // The next levels, and in hit the lanes whose segment they end.
    __m128 next (__m128& hit) const
    {
        const __m128 absMask = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
        const __m128 n = _mm_add_ps (level, _mm_mul_ps (share, _mm_sub_ps (goal, level)));
        const __m128 bounds = _mm_or_ps (_mm_cmpge_ps (n, peak), _mm_cmple_ps (n, floor));
        hit = _mm_or_ps (bounds, _mm_cmplt_ps (_mm_and_ps (_mm_sub_ps (n, sustain), absMask), landing));
        return n;
    }
};

// registers is 1 for up to four lanes, else 2.
template <int registers>
void stepTogether (Lane* lanes, int count, int numSamples)
{
    LaneValues v;
    bool ready = loadAll (v, lanes, count);
    Registers low (v, 0), high (v, 4);
    alignas (16) std::array<float, maxLanes> values {};

    for (int n = 0; n < numSamples; ++n)
    {
        __m128 hitLow, hitHigh = _mm_setzero_ps();
        const __m128 nextLow = low.next (hitLow);
        const __m128 nextHigh = registers > 1 ? high.next (hitHigh) : _mm_setzero_ps();
        if (ready && _mm_movemask_ps (_mm_or_ps (hitLow, hitHigh)) == 0)
        {
            low.level = nextLow;
            _mm_store_ps (values.data(), nextLow);
            if constexpr (registers > 1)
            {
                high.level = nextHigh;
                _mm_store_ps (values.data() + 4, nextHigh);
            }
            for (int k = 0; k < count; ++k)
                lanes[k].out[n] = values[static_cast<size_t> (k)];
            continue;
        }

        // A segment ends on this sample: the envelopes take it one by one.
        _mm_store_ps (v.level.data(), low.level);
        _mm_store_ps (v.level.data() + 4, high.level);
        for (int k = 0; k < count; ++k)
        {
            if (isMoving (*lanes[k].envelope))
                lanes[k].envelope->level = v.level[static_cast<size_t> (k)];
            advanceOne (lanes[k], n);
        }
        ready = loadAll (v, lanes, count);
        low = Registers (v, 0);
        high = Registers (v, 4);
    }

    _mm_store_ps (v.level.data(), low.level);
    _mm_store_ps (v.level.data() + 4, high.level);
    for (int k = 0; k < count; ++k)
        if (isMoving (*lanes[k].envelope))
            lanes[k].envelope->level = v.level[static_cast<size_t> (k)];
}
}

void step (Lane* lanes, int count, int numSamples)
{
    assert (count <= maxLanes);
    startRuns (lanes, count, numSamples);
    if (count <= 1)
        stepOneByOne (lanes, count, numSamples);
    else if (count <= 4)
        stepTogether<1> (lanes, count, numSamples);
    else
        stepTogether<2> (lanes, count, numSamples);
}
#else
void step (Lane* lanes, int count, int numSamples)
{
    startRuns (lanes, count, numSamples);
    stepOneByOne (lanes, count, numSamples);
}
#endif
}
