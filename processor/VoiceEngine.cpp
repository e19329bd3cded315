#include "processor/VoiceEngine.h"

#include "processor/AlgorithmRouting.h"
#include "processor/ElementaryFunctions.h"
#include "processor/Waveform.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float shallowestVibrato = 0.5f;
constexpr float outputScale = 0.7f;
constexpr float tremoloScale = 0.5f;
constexpr float centsPerOctave = 1200.0f;
constexpr float semitonesPerOctave = 12.0f;
}

float VoiceEngine::renderSample()
{
    if (! active)
        return 0.0f;

    const auto& p = params;

    bend = bend + (bendTarget - bend) * bendCoef;
    mod = mod + (modTarget - mod) * modCoef;

    lfoPhase = lfoPhase + static_cast<double> (p.lfoRate) / sampleRate;
    if (lfoPhase >= 1.0)
        lfoPhase -= 1.0;

    const float lfo = waveformValue (p.lfoWaveform, static_cast<float> (lfoPhase));
    const float vibrato = std::max (p.lfoPitchDepth, shallowestVibrato) * mod * lfo;
    const float tremolo = lfo * p.lfoLevelDepth * mod;

    const float pitchEnv = pitchEnvelope.next();
    const float ratio = elementary::powerOfTwo ((pitchEnv * p.pitchDepth + bend + vibrato) / semitonesPerOctave);

    const auto& row = algorithmRouting[static_cast<size_t> (std::clamp (p.algorithm, 0, numAlgorithms - 1))];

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
        if (phase >= 1.0)
            phase -= std::floor (phase);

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
