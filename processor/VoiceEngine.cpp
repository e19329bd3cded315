#include "processor/VoiceEngine.h"

#include "processor/AlgorithmRouting.h"
#include "processor/CyclePhase.h"
#include "processor/ElementaryFunctions.h"
#include "processor/EnvelopeLanes.h"
#include "processor/VoiceKernels.h"
#include "processor/Waveform.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <type_traits>

namespace
{
constexpr float shallowestVibrato = 0.5f;
constexpr float outputScale = 0.7f;
constexpr float tremoloScale = 0.5f;
constexpr float centsPerOctave = 1200.0f;
constexpr float semitonesPerOctave = 12.0f;
constexpr float silence = 0.001f;
constexpr int chunkLength = VoiceEngine::chunkLength;
constexpr int numEnvelopes = VoiceEngine::numEnvelopes;
constexpr size_t pitchSlot = numOperators;

const AlgorithmRow& routingRow (int algorithm)
{
    return algorithmRouting[static_cast<size_t> (std::clamp (algorithm, 0, numAlgorithms - 1))];
}

bool holdsSteady (const Envelope& e)
{
    return e.isIdle() || (e.state == static_cast<int> (Envelope::State::sustain) && e.sustain > silence);
}

// At a depth of zero the pitch envelope adds the same zero to the pitch at
// every level it can take (0 to 1, as its level and sustain start there), so
// the pitch holds while the envelope moves.
bool addsNoPitch (const Envelope& e, float depth)
{
    const auto unit = [] (float v) { return v >= 0.0f && v <= 1.0f; };
    return depth == 0.0f && unit (e.level) && unit (e.sustain);
}

// An operator's phase wraps back into [0, 1) once it reaches 1.
void wrapPhase (double& phase)
{
    if (phase >= 1.0)
        phase -= std::floor (phase);
}
}

// The scratch of one chunk, on the stack; the render writes every entry
// before it reads it. The envelopes' values are the engine's own
// (chunkEnvelopes), where they may have been stepped ahead.
struct VoiceEngine::Chunk
{
    float bend[chunkLength];
    float mod[chunkLength];
    float lfoPhase[chunkLength];
    float lfo[chunkLength];
    float ratioBase[chunkLength];
    float tremolo[chunkLength];
    double phases[numOperators][chunkLength];
    std::array<size_t, numOperators> phaseSource;
    float outputs[numOperators][chunkLength];
    float pm[chunkLength];
    float sum[chunkLength];
    bool steadyBend;
    bool steadyMod;
};

float VoiceEngine::renderSample()
{
    if (! active)
        return 0.0f;

    const auto& p = params;

    bend = bend + (bendTarget - bend) * bendCoef;
    mod = mod + (modTarget - mod) * modCoef;

    cyclephase::step (lfoPhase, static_cast<double> (p.lfoRate) / sampleRate);

    const float lfo = waveformValue (p.lfoWaveform, static_cast<float> (lfoPhase));
    const float vibrato = std::max (p.lfoPitchDepth, shallowestVibrato) * mod * lfo;
    const float tremolo = lfo * p.lfoLevelDepth * mod;

    const float pitchEnv = pitchEnvelope.next();
    const float ratio = elementary::powerOfTwo ((pitchEnv * p.pitchDepth + bend + vibrato) / semitonesPerOctave);

    const auto& row = routingRow (p.algorithm);

    std::array<float, numOperators> out {};
    bool anyRunning = false;

    for (int i = numOperators - 1; i >= 0; --i)
    {
        auto& envelope = opEnvelopes[static_cast<size_t> (i)];
        const float e = envelope.next();
        if (! envelope.isIdle())
            anyRunning = true;

        float pm = 0.0f;
        for (int j = 0; j < numOperators; ++j)
            if (row[static_cast<size_t> (j)] == i)
                pm = pm + out[static_cast<size_t> (j)] * p.op[static_cast<size_t> (j)].level * twoPi;

        const auto& o = p.op[static_cast<size_t> (i)];
        const float freq = std::exp2 (o.fine / centsPerOctave) * o.coarse * (ratio * baseFrequency);

        auto& phase = opPhases[static_cast<size_t> (i)];
        phase = phase + static_cast<double> (freq) / sampleRate;
        wrapPhase (phase);

        const float x = pm / twoPi + static_cast<float> (phase);
        out[static_cast<size_t> (i)] = waveformValue (o.waveform, x) * e;
    }

    float sum = 0.0f;
    for (int j = 0; j < numOperators; ++j)
        if (row[static_cast<size_t> (j)] < 0)
            sum = sum + out[static_cast<size_t> (j)] * p.op[static_cast<size_t> (j)].level;

    if (! anyRunning && pitchEnvelope.isIdle())
        active = false;

    return (1.0f - tremoloScale * tremolo) * (velocity * outputScale * sum);
}

void VoiceEngine::beginStretch()
{
    const auto refresh = [this] (SegmentShare& s, float seconds)
    {
        if (s.seconds != seconds || s.rate != sampleRate)
            s = { seconds, sampleRate, 1.0f - Envelope::segmentFactor (seconds, sampleRate) };
    };

    for (size_t e = 0; e < numEnvelopes; ++e)
    {
        const auto& envelope = e == pitchSlot ? pitchEnvelope : opEnvelopes[e];
        auto& shares = stretch.shares[e];
        refresh (shares[static_cast<size_t> (Envelope::State::attack)], envelope.attack);
        refresh (shares[static_cast<size_t> (Envelope::State::decay)], envelope.decay);
        refresh (shares[static_cast<size_t> (Envelope::State::release)], envelope.release);
    }

    for (size_t i = 0; i < numOperators; ++i)
    {
        const auto& o = params.op[i];
        if (stretch.fineCents[i] != o.fine || stretch.fineRatios[i] == 0.0f)
        {
            stretch.fineCents[i] = o.fine;
            stretch.fineRatios[i] = std::exp2 (o.fine / centsPerOctave);
        }
        stretch.operatorRatios[i] = stretch.fineRatios[i] * o.coarse;
    }

    stretch.lfoIncrement = static_cast<double> (params.lfoRate) / sampleRate;
    heldPitch.valid = false;
}

int VoiceEngine::renderBlock (float* out, int numSamples)
{
    Chunk chunk;
    int done = 0;
    while (active && done < numSamples)
        done += renderChunk (chunk, out + done, std::min (chunkLength, numSamples - done));
    return done;
}

// A held pitch gives the same ratio, tremolo and increments on every sample,
// and on every chunk while the pitch envelope's share (its value times the
// depth), the bend and the wheel hold the same values; everything else they
// come from is fixed within the stretch.
void VoiceEngine::holdPitch (Chunk& chunk)
{
    const std::array<std::uint32_t, 3> inputs { std::bit_cast<std::uint32_t> (chunkEnvelopes.rows[pitchSlot][0] * params.pitchDepth),
                                                std::bit_cast<std::uint32_t> (chunk.bend[0]),
                                                std::bit_cast<std::uint32_t> (chunk.mod[0]) };
    if (heldPitch.valid && heldPitch.inputs == inputs)
        return;

    const auto& p = params;
    float ratioBase = 0.0f;
    voiceKernels().pitchAndTremolo (chunkEnvelopes.rows[pitchSlot], chunk.bend, chunk.mod, chunk.lfo, p.pitchDepth,
                                    std::max (p.lfoPitchDepth, shallowestVibrato), p.lfoLevelDepth, baseFrequency,
                                    &ratioBase, &heldPitch.tremolo, 1);
    for (size_t i = 0; i < numOperators; ++i)
        voiceKernels().phaseIncrements (&ratioBase, stretch.operatorRatios[i], sampleRate, &heldPitch.increments[i], 1);
    heldPitch.inputs = inputs;
    heldPitch.valid = true;
}

int VoiceEngine::renderChunk (Chunk& chunk, float* out, int numSamples)
{
    auto& e = chunkEnvelopes;
    if (! e.stepped)
        stepEnvelopes (numSamples);
    assert (e.numSamples == numSamples);
    e.stepped = false;
    const bool steadyPitch = e.steadyPitch;

    // The voice sounds all the samples, or up to and including the one on
    // which its last envelope fell idle.
    int n = numSamples;
    if (e.lastRunning < numSamples)
    {
        active = false;
        n = std::max (e.lastRunning, 0) + 1;
    }
    smoothWheels (chunk, n);

    // With the wheel resting at 0 the LFO's value is multiplied by 0 before it
    // reaches the sound, so it is left out and only its phase moves on; then,
    // with the bend and the pitch envelope holding too, the pitch ratio is the
    // same on every sample.
    const bool lfoSilent = chunk.steadyMod && chunk.mod[0] == 0.0f;
    const bool uniformPitch = lfoSilent && chunk.steadyBend && steadyPitch;

    // Values that hold over the chunk are written once, and spread over it
    // only where a loop reads them sample by sample: when the LFO alone moves
    // the pitch, its loop takes the three held values as they are.
    const int pitchSamples = uniformPitch ? 1 : n;
    const bool lfoAloneMoves = ! uniformPitch && chunk.steadyMod && chunk.steadyBend && steadyPitch;
    if (! uniformPitch && ! lfoAloneMoves)
        spreadHeldValues (chunk, n);

    const auto& p = params;
    if (lfoSilent)
    {
        std::fill_n (chunk.lfo, pitchSamples, 0.0f);
    }
    else
    {
        advanceLfo (chunk, n);
        voiceKernels().lfoOutput (p.lfoWaveform, chunk.lfoPhase, chunk.lfo, n);
    }

    if (uniformPitch)
    {
        holdPitch (chunk);
        std::fill_n (chunk.tremolo, n, heldPitch.tremolo);
    }
    else if (lfoAloneMoves)
    {
        voiceKernels().pitchAndTremoloOfLfo (chunk.lfo, chunkEnvelopes.rows[pitchSlot][0], chunk.bend[0], chunk.mod[0], p.pitchDepth,
                                             std::max (p.lfoPitchDepth, shallowestVibrato), p.lfoLevelDepth, baseFrequency,
                                             chunk.ratioBase, chunk.tremolo, n);
    }
    else
    {
        voiceKernels().pitchAndTremolo (chunkEnvelopes.rows[pitchSlot], chunk.bend, chunk.mod, chunk.lfo, p.pitchDepth,
                                        std::max (p.lfoPitchDepth, shallowestVibrato), p.lfoLevelDepth, baseFrequency,
                                        chunk.ratioBase, chunk.tremolo, n);
    }
    advancePhases (chunk, n, uniformPitch, lfoSilent);
    renderOperators (chunk, n);
    voiceKernels().finalMix (chunk.sum, chunk.tremolo, velocity * outputScale, out, n);
    return n;
}

namespace
{
// An envelope that holds one level over the run repeats it: written out
// unless held is given, in which case held takes the value and out is left
// alone. Returns -1 when the envelope is idle, else numSamples.
int holdEnvelope (const Envelope& envelope, float* out, int numSamples, float* held)
{
    const bool idle = envelope.isIdle();
    const float level = idle ? 0.0f : envelope.sustain;
    if (held != nullptr)
        *held = level;
    else
        std::fill_n (out, numSamples, level);
    return idle ? -1 : numSamples;
}
}

// The envelopes that hold write their level; the moving ones become lanes,
// to step side by side. An idle envelope stays idle.
int VoiceEngine::gatherEnvelopes (envelopelanes::Lane* lanes, int numSamples)
{
    auto& e = chunkEnvelopes;
    e.numSamples = numSamples;
    e.steadyPitchEnvelope = holdsSteady (pitchEnvelope);
    e.steadyPitch = e.steadyPitchEnvelope || addsNoPitch (pitchEnvelope, params.pitchDepth);
    e.lastRunning = -1;
    int moving = 0;
    const auto take = [&] (Envelope& envelope, size_t slot, float* out, float* held)
    {
        if (holdsSteady (envelope))
        {
            e.lastRunning = std::max (e.lastRunning, holdEnvelope (envelope, out, numSamples, held));
            return;
        }
        auto& lane = lanes[moving++];
        lane.envelope = &envelope;
        for (size_t s = 0; s < lane.shares.size(); ++s)
            lane.shares[s] = stretch.shares[slot][s].share;
        lane.out = out;
    };

    auto* pitchRow = e.rows[pitchSlot];
    take (pitchEnvelope, pitchSlot, pitchRow, e.steadyPitchEnvelope ? pitchRow : nullptr);
    for (size_t i = 0; i < numOperators; ++i)
    {
        e.holding[i] = holdsSteady (opEnvelopes[i]);
        take (opEnvelopes[i], i, e.rows[i], &e.heldLevels[i]);
    }
    return moving;
}

void VoiceEngine::finishEnvelopes (const envelopelanes::Lane* lanes, int moving)
{
    auto& e = chunkEnvelopes;
    for (int k = 0; k < moving; ++k)
        e.lastRunning = std::max (e.lastRunning, lanes[k].lastRunning);
    e.stepped = true;
}

void VoiceEngine::stepEnvelopes (int numSamples)
{
    std::array<envelopelanes::Lane, numEnvelopes> lanes;
    const int moving = gatherEnvelopes (lanes.data(), numSamples);
    envelopelanes::step (lanes.data(), moving, numSamples);
    finishEnvelopes (lanes.data(), moving);
}

// A smoothed value whose next step would not move it stays where it is for
// the rest of the stretch, since its target is fixed within the stretch; its
// first sample alone is written then.
void VoiceEngine::smoothWheels (Chunk& chunk, int numSamples)
{
    const auto smooth = [numSamples] (float& value, float target, float coef, float* out)
    {
        if (value + (target - value) * coef == value)
        {
            out[0] = value;
            return true;
        }
        for (int n = 0; n < numSamples; ++n)
        {
            value = value + (target - value) * coef;
            out[n] = value;
        }
        return false;
    };
    chunk.steadyBend = smooth (bend, bendTarget, bendCoef, chunk.bend);
    chunk.steadyMod = smooth (mod, modTarget, modCoef, chunk.mod);
}

void VoiceEngine::spreadHeldValues (Chunk& chunk, int numSamples)
{
    const auto spread = [numSamples] (bool held, float* row)
    {
        if (held)
            std::fill_n (row + 1, numSamples - 1, row[0]);
    };
    spread (chunkEnvelopes.steadyPitchEnvelope, chunkEnvelopes.rows[pitchSlot]);
    spread (chunk.steadyBend, chunk.bend);
    spread (chunk.steadyMod, chunk.mod);
}

void VoiceEngine::advanceLfo (Chunk& chunk, int numSamples)
{
    cyclephase::run (lfoPhase, stretch.lfoIncrement, chunk.lfoPhase, numSamples);
}

namespace
{
// Runs count phases on in double precision, each by increment (k, n) on
// sample n, writing them to rows; their sums are carried in one loop so that
// the additions overlap, and a silent LFO's phase moves on in the same loop
// rather than in a chain of its own.
template <size_t count, typename Increment, bool withLfo>
std::array<double, count> runPhases (std::array<double, count> p, const std::array<double*, count>& rows, Increment increment,
                                     double& lfo, double lfoIncrement, int numSamples)
{
    for (int n = 0; n < numSamples; ++n)
    {
        for (size_t k = 0; k < count; ++k)
            p[k] = p[k] + increment (k, n);
        for (size_t k = 0; k < count; ++k)
            wrapPhase (p[k]);
        if constexpr (withLfo)
            cyclephase::step (lfo, lfoIncrement);
        for (size_t k = 0; k < count; ++k)
            rows[k][n] = p[k];
    }
    return p;
}

// The operators whose phases run, and for each operator the one whose phase
// it takes: operators with the same ratio and the same phase make the same
// additions from the same start, so their phases stay equal, and the first of
// them runs on for all. Often the case, as every note starts its operators at
// phase 0.
struct PhaseLeaders
{
    std::array<size_t, numOperators> leaders {};
    size_t count = 0;
};

PhaseLeaders findPhaseLeaders (const std::array<float, numOperators>& ratios, const std::array<double, numOperators>& phases,
                               std::array<size_t, numOperators>& source)
{
    PhaseLeaders found;
    for (size_t i = 0; i < numOperators; ++i)
    {
        source[i] = i;
        for (size_t k = 0; k < found.count; ++k)
        {
            const auto j = found.leaders[k];
            if (std::bit_cast<std::uint32_t> (ratios[i]) == std::bit_cast<std::uint32_t> (ratios[j])
                && std::bit_cast<std::uint64_t> (phases[i]) == std::bit_cast<std::uint64_t> (phases[j]))
            {
                source[i] = j;
                break;
            }
        }
        if (source[i] == i)
            found.leaders[found.count++] = i;
    }
    return found;
}
}

// Only the leading operators' phases run; the running phases are written over
// the increments they were made from.
void VoiceEngine::advancePhases (Chunk& chunk, int numSamples, bool uniformPitch, bool carryLfo)
{
    const auto found = findPhaseLeaders (stretch.operatorRatios, opPhases, chunk.phaseSource);
    const auto& leaders = found.leaders;
    const size_t numLeaders = found.count;

    if (! uniformPitch)
        for (size_t k = 0; k < numLeaders; ++k)
            voiceKernels().phaseIncrements (chunk.ratioBase, stretch.operatorRatios[leaders[k]], sampleRate, chunk.phases[leaders[k]], numSamples);

    const auto run = [&] (auto leaderCount)
    {
        constexpr size_t count = decltype (leaderCount)::value;
        std::array<double, count> p {};
        std::array<double*, count> rows {};
        std::array<double, count> increments {};
        for (size_t k = 0; k < count; ++k)
        {
            p[k] = opPhases[leaders[k]];
            rows[k] = chunk.phases[leaders[k]];
            increments[k] = heldPitch.increments[leaders[k]];
        }
        const auto held = [&increments] (size_t k, int) { return increments[k]; };
        const auto written = [&rows] (size_t k, int n) { return rows[k][n]; };
        const double lfoIncrement = stretch.lfoIncrement;
        double lfo = lfoPhase;
        if (uniformPitch && carryLfo)
            p = runPhases<count, decltype (held), true> (p, rows, held, lfo, lfoIncrement, numSamples);
        else if (uniformPitch)
            p = runPhases<count, decltype (held), false> (p, rows, held, lfo, lfoIncrement, numSamples);
        else if (carryLfo)
            p = runPhases<count, decltype (written), true> (p, rows, written, lfo, lfoIncrement, numSamples);
        else
            p = runPhases<count, decltype (written), false> (p, rows, written, lfo, lfoIncrement, numSamples);
        lfoPhase = lfo;
        for (size_t k = 0; k < count; ++k)
            opPhases[leaders[k]] = p[k];
    };
    switch (numLeaders)
    {
        case 1:  run (std::integral_constant<size_t, 1> {}); break;
        case 2:  run (std::integral_constant<size_t, 2> {}); break;
        case 3:  run (std::integral_constant<size_t, 3> {}); break;
        default: run (std::integral_constant<size_t, 4> {}); break;
    }
    for (size_t i = 0; i < numOperators; ++i)
        opPhases[i] = opPhases[chunk.phaseSource[i]];
}

void VoiceEngine::renderOperators (Chunk& chunk, int numSamples)
{
    const auto& row = routingRow (params.algorithm);

    for (int i = numOperators - 1; i >= 0; --i)
    {
        bool modulated = false;
        for (int j = i + 1; j < numOperators; ++j)
        {
            if (row[static_cast<size_t> (j)] != i)
                continue;
            voiceKernels().addModulation (chunk.outputs[j], params.op[static_cast<size_t> (j)].level, ! modulated, chunk.pm, numSamples);
            modulated = true;
        }
        const auto& o = params.op[static_cast<size_t> (i)];
        const auto* pm = modulated ? chunk.pm : nullptr;
        const auto slot = static_cast<size_t> (i);
        const auto* phase = chunk.phases[chunk.phaseSource[slot]];
        if (chunkEnvelopes.holding[slot])
            voiceKernels().operatorOutputAtLevel (o.waveform, pm, phase, chunkEnvelopes.heldLevels[slot], chunk.outputs[i], numSamples);
        else
            voiceKernels().operatorOutput (o.waveform, pm, phase, chunkEnvelopes.rows[i], chunk.outputs[i], numSamples);
    }

    bool first = true;
    for (size_t j = 0; j < numOperators; ++j)
    {
        if (row[j] >= 0)
            continue;
        voiceKernels().addToOutput (chunk.outputs[j], params.op[j].level, first, chunk.sum, numSamples);
        first = false;
    }
    if (first)
        std::fill_n (chunk.sum, numSamples, 0.0f);
}
