#include "processor/EnvelopeLanes.h"

#include "processor/Transpose4.h"

#include <algorithm>
#include <cassert>
#include <limits>

namespace envelopelanes
{
namespace
{
// Sample n of an envelope by Envelope::advance, noting when it falls idle.
float advanceOne (Lane& lane, int n)
{
    auto& e = *lane.envelope;
    const float value = e.advance (lane.shares[static_cast<size_t> (e.state) % lane.shares.size()]);
    if (e.isIdle() && lane.lastRunning > n)
        lane.lastRunning = n;
    return value;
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
            lane.out[n] = advanceOne (lane, n);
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

constexpr int groupLanes = 4;
// A step waits on a subtraction, a multiplication and an addition; four
// vectors' chains in flight cover that wait.
constexpr int batchGroups = 4;
constexpr int batchLanes = batchGroups * groupLanes;
// The values are kept a vector per sample and turned into each envelope's row
// every this many samples.
constexpr int rowStretch = 64;

// Every moving segment is level + share * (goal - level), with its own goal;
// what ends it is a level at or below low (a release), at or above high (an
// attack) or within landing of the sustain level (a decay), each tested as
// Envelope::advance tests it. A lane that holds has a share of 0, and no
// bound it can meet.
struct GroupValues
{
    alignas (16) std::array<float, groupLanes> level {}, share {}, goal {}, low {}, high {}, sustain {}, landing {};
};

// Fills lane k from its envelope; false when the envelope's next step must
// be taken by Envelope::advance (a sustain too low to hold ends at once).
bool load (GroupValues& v, size_t k, const Lane& lane)
{
    const auto& e = *lane.envelope;
    v.level[k] = 0.0f;
    v.share[k] = 0.0f;
    v.goal[k] = 0.0f;
    v.low[k] = -never;
    v.high[k] = never;
    v.sustain[k] = 0.0f;
    v.landing[k] = 0.0f;
    switch (static_cast<Envelope::State> (e.state))
    {
        case Envelope::State::attack:
            v.level[k] = e.level;
            v.share[k] = lane.shares[static_cast<size_t> (Envelope::State::attack)];
            v.goal[k] = 1.0f;
            v.high[k] = attackPeak;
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
            v.low[k] = silence;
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

// What each step of a vector of levels takes, held in registers.
struct Chain
{
    __m128 level, share, goal;
};

// Up to four lanes in one vector; the lanes past count hold 0 and meet no bound.
struct Group
{
    Lane* lanes = nullptr;
    int count = 0;
    GroupValues v;
    bool ready = true;

    Chain reload()
    {
        ready = true;
        for (int k = 0; k < groupLanes; ++k)
        {
            const auto s = static_cast<size_t> (k);
            if (k < count)
            {
                ready = load (v, s, lanes[k]) && ready;
                continue;
            }
            v.level[s] = v.share[s] = v.goal[s] = v.sustain[s] = v.landing[s] = 0.0f;
            v.low[s] = -never;
            v.high[s] = never;
        }
        return { _mm_load_ps (v.level.data()), _mm_load_ps (v.share.data()), _mm_load_ps (v.goal.data()) };
    }

    // The lanes whose segment the levels n end.
    __m128 hits (__m128 n) const
    {
        const __m128 absMask = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
        const __m128 bounds = _mm_or_ps (_mm_cmple_ps (n, _mm_load_ps (v.low.data())), _mm_cmpge_ps (n, _mm_load_ps (v.high.data())));
        const __m128 distance = _mm_and_ps (_mm_sub_ps (n, _mm_load_ps (v.sustain.data())), absMask);
        return _mm_or_ps (bounds, _mm_cmplt_ps (distance, _mm_load_ps (v.landing.data())));
    }

    // The vector's levels go back to the envelopes that move.
    void keepLevels (__m128 level)
    {
        _mm_store_ps (v.level.data(), level);
        for (int k = 0; k < count; ++k)
            if (isMoving (*lanes[k].envelope))
                lanes[k].envelope->level = v.level[static_cast<size_t> (k)];
    }

    // Sample n, on which a segment ends: each envelope takes it by itself.
    Chain stepAlone (__m128 level, int n, float* values)
    {
        keepLevels (level);
        for (int k = 0; k < groupLanes; ++k)
            values[k] = k < count ? advanceOne (lanes[k], n) : 0.0f;
        return reload();
    }

    // Samples [start, start + length) of each lane's row, from a vector per sample.
    void writeRows (const float (*values)[groupLanes], int start, int length) const
    {
        int i = 0;
        for (; i + groupLanes <= length; i += groupLanes)
        {
            __m128 r0 = _mm_load_ps (values[i]), r1 = _mm_load_ps (values[i + 1]);
            __m128 r2 = _mm_load_ps (values[i + 2]), r3 = _mm_load_ps (values[i + 3]);
            transposeFour (r0, r1, r2, r3);
            const int at = start + i;
            _mm_storeu_ps (lanes[0].out + at, r0);
            if (count > 1)
                _mm_storeu_ps (lanes[1].out + at, r1);
            if (count > 2)
                _mm_storeu_ps (lanes[2].out + at, r2);
            if (count > 3)
                _mm_storeu_ps (lanes[3].out + at, r3);
        }
        for (; i < length; ++i)
            for (int k = 0; k < count; ++k)
                lanes[k].out[start + i] = values[i][k];
    }
};

// One sample of a group: its levels' next step, kept in values; a chain is
// passed and returned by value so that it stays in registers.
inline Chain stepGroup (Group& group, Chain c, int n, float* values)
{
    const __m128 next = _mm_add_ps (c.level, _mm_mul_ps (c.share, _mm_sub_ps (c.goal, c.level)));
    if (group.ready && _mm_movemask_ps (group.hits (next)) == 0)
    {
        _mm_store_ps (values, next);
        return { next, c.share, c.goal };
    }
    return group.stepAlone (c.level, n, values);
}

// The groups' chains side by side, one sample after the other, each chain a
// local of its own (an array of them would live in memory, and every step
// would wait on a store and a load).
template <size_t groups>
void stepBatch (Lane* lanes, int count, int numSamples)
{
    static_assert (groups >= 1 && groups <= batchGroups);
    std::array<Group, batchGroups> g;
    for (size_t j = 0; j < groups; ++j)
    {
        const int first = static_cast<int> (j) * groupLanes;
        g[j].lanes = lanes + first;
        g[j].count = std::min (groupLanes, count - first);
    }
    Chain c0 = g[0].reload();
    Chain c1 = groups > 1 ? g[1].reload() : c0;
    Chain c2 = groups > 2 ? g[2].reload() : c0;
    Chain c3 = groups > 3 ? g[3].reload() : c0;

    alignas (16) float values[groups][rowStretch][groupLanes];
    for (int start = 0; start < numSamples; start += rowStretch)
    {
        const int length = std::min (rowStretch, numSamples - start);
        for (int i = 0; i < length; ++i)
        {
            const int n = start + i;
            c0 = stepGroup (g[0], c0, n, values[0][i]);
            if constexpr (groups > 1)
                c1 = stepGroup (g[1], c1, n, values[1][i]);
            if constexpr (groups > 2)
                c2 = stepGroup (g[2], c2, n, values[2][i]);
            if constexpr (groups > 3)
                c3 = stepGroup (g[3], c3, n, values[3][i]);
        }
        for (size_t j = 0; j < groups; ++j)
            g[j].writeRows (values[j], start, length);
    }

    g[0].keepLevels (c0.level);
    if constexpr (groups > 1)
        g[1].keepLevels (c1.level);
    if constexpr (groups > 2)
        g[2].keepLevels (c2.level);
    if constexpr (groups > 3)
        g[3].keepLevels (c3.level);
}
}

void step (Lane* lanes, int count, int numSamples)
{
    assert (count <= maxLanes);
    startRuns (lanes, count, numSamples);
    if (count <= 1)
    {
        stepOneByOne (lanes, count, numSamples);
        return;
    }
    for (int first = 0; first < count; first += batchLanes)
    {
        Lane* batch = lanes + first;
        const int lanesInBatch = std::min (batchLanes, count - first);
        switch ((lanesInBatch + groupLanes - 1) / groupLanes)
        {
            case 1:  stepBatch<1> (batch, lanesInBatch, numSamples); break;
            case 2:  stepBatch<2> (batch, lanesInBatch, numSamples); break;
            case 3:  stepBatch<3> (batch, lanesInBatch, numSamples); break;
            default: stepBatch<4> (batch, lanesInBatch, numSamples); break;
        }
    }
}
#else
void step (Lane* lanes, int count, int numSamples)
{
    startRuns (lanes, count, numSamples);
    stepOneByOne (lanes, count, numSamples);
}
#endif
}
