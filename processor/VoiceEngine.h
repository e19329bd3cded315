#pragma once

#include "processor/Envelope.h"
#include "processor/VoiceParams.h"

#include <array>

// The render state of one voice; FmVoice drives it from the synthesiser.
struct VoiceEngine
{
    double sampleRate = 44100.0;
    VoiceParams params;
    std::array<Envelope, numOperators> opEnvelopes {};
    Envelope pitchEnvelope;
    std::array<double, numOperators> opPhases {};
    double lfoPhase = 0.0;
    float baseFrequency = 440.0f;
    float velocity = 1.0f;
    float bend = 0.0f;
    float bendTarget = 0.0f;
    float mod = 0.0f;
    float modTarget = 0.0f;
    float bendCoef = 0.0f;
    float modCoef = 0.0f;
    bool active = false;

    // One mono output sample; 0 and no change while the voice is not active.
    float renderSample();
};
