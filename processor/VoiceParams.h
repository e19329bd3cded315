#pragma once

#include <array>

inline constexpr int numOperators = 4;

struct OperatorParams
{
    int waveform = 0;
    float coarse = 1.0f;
    float fine = 0.0f;
    float level = 0.8f;
    float attack = 0.01f;
    float decay = 0.1f;
    float sustain = 0.7f;
    float release = 0.2f;
};

// The four macro controls, 0 to 1 with 0.5 neutral.
struct VoiceMacros
{
    float brightness = 0.5f;
    float movement = 0.5f;
    float body = 0.5f;
    float space = 0.5f;
};

// A voice's private copy of the sound settings, with the macro offsets applied.
struct VoiceParams
{
    VoiceParams() = default;

    std::array<OperatorParams, numOperators> op {};
    float pitchAttack = 0.01f;
    float pitchDecay = 0.1f;
    float pitchSustain = 0.0f;
    float pitchRelease = 0.2f;
    float pitchDepth = 0.0f;
    float lfoRate = 5.0f;
    float lfoPitchDepth = 0.0f;
    float lfoLevelDepth = 0.0f;
    int lfoWaveform = 0;
    int algorithm = 0;

    void applyMacros (const VoiceMacros& m);
};

// Copies are compared byte for byte, so no field may leave padding between fields.
static_assert (sizeof (OperatorParams) == 8 * sizeof (float));
static_assert (sizeof (VoiceParams) == numOperators * sizeof (OperatorParams) + 10 * sizeof (float));
static_assert (sizeof (VoiceMacros) == 4 * sizeof (float));
