/*
 * Shifts a voice's settings by how far the macros stand from neutral and clamps the results to
 * their ranges. The algorithm decides which operators take the body offset on their level and
 * which the brightness offset, so it must be set first. Offsets are added in place, so a second
 * call would add them again.
 */
#include "processor/VoiceParams.h"

#include "processor/AlgorithmRouting.h"
#include "processor/ElementaryFunctions.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float neutral = 0.5f;
constexpr float brightnessSpan = 0.6f;
constexpr float bodyLevelSpan = 0.5f;
constexpr float bodySustainSpan = 0.4f;
constexpr float lfoLevelSpan = 0.6f;
constexpr float slowestLfo = 0.01f;
constexpr float fastestLfo = 20.0f;
constexpr float deepestLfoPitch = 2.0f;

// Low wins over high, so a value below the range never comes out above it.
float clampTo (float x, float low, float high)
{
    return x < low ? low : std::min (x, high);
}

bool isOutputOperator (int algorithm, int op)
{
    // The range check comes first, so an unknown algorithm reads no table entry and its operators
    // count as modulators.
    return algorithm >= 0 && algorithm < numAlgorithms
           && algorithmRouting[static_cast<size_t> (algorithm)][static_cast<size_t> (op)] < 0;
}
}

void VoiceParams::applyMacros (const VoiceMacros& m)
{
    const float brightnessOffset = (m.brightness - neutral) * brightnessSpan;
    const float bodyLevelOffset = (m.body - neutral) * bodyLevelSpan;
    const float bodySustainOffset = (m.body - neutral) * bodySustainSpan;
    const float movementOffset = m.movement - neutral;

    for (int i = 0; i < numOperators; ++i)
    {
        auto& o = op[static_cast<size_t> (i)];
        const float levelOffset = isOutputOperator (algorithm, i) ? bodyLevelOffset : brightnessOffset;
        o.level = clampTo (o.level + levelOffset, 0.0f, 1.0f);
        o.sustain = clampTo (o.sustain + bodySustainOffset, 0.0f, 1.0f);
    }

    // The rate is scaled, not shifted: full movement gives exponent 1, turning 5 Hz into 10, and
    // zero movement gives 2.5.
    lfoRate = clampTo (lfoRate * elementary::powerOfTwo (2.0f * movementOffset), slowestLfo, fastestLfo);
    lfoPitchDepth = clampTo (lfoPitchDepth + movementOffset, 0.0f, deepestLfoPitch);
    lfoLevelDepth = clampTo (lfoLevelDepth + movementOffset * lfoLevelSpan, 0.0f, 1.0f);
}
