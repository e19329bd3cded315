#pragma once

#include "processor/Envelope.h"
#include "processor/EnvelopeLanes.h"
#include "processor/VoiceParams.h"

#include <array>
#include <cstdint>

// The render state of one voice; FmVoice drives it from the synthesiser.
struct VoiceEngine
{
    // Long enough that the work done once per chunk is small beside the work
    // per sample, short enough that a chunk's scratch (about 25 KB with the
    // envelopes' rows) stays in the first-level cache.
    static constexpr int chunkLength = 256;
    static constexpr int numEnvelopes = numOperators + 1;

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

    // Writes what renderSample would give for up to numSamples samples, and
    // stops after the sample on which the voice ends; returns how many it
    // wrote. The parameters must not change between beginStretch and the
    // last renderBlock of a stretch.
    void beginStretch();
    int renderBlock (float* out, int numSamples);

    // The envelopes of a chunk may be stepped before it renders, together
    // with other voices' envelopes: gatherEnvelopes takes the ones that hold
    // and hands out the moving ones as lanes, the caller steps the lanes, and
    // finishEnvelopes takes what they did. The next chunk rendered, which
    // must be numSamples long, then goes on from there.
    int gatherEnvelopes (envelopelanes::Lane* lanes, int numSamples);
    void finishEnvelopes (const envelopelanes::Lane* lanes, int moving);

    // Values renderSample derives from the parameters on every sample, held
    // here for the stretch. A segment's share is recomputed only when its
    // time or the sample rate changed, as it is a function of those alone.
    struct SegmentShare
    {
        float seconds = -1.0f;
        double rate = 0.0;
        float share = 0.0f;
    };
    struct StretchConstants
    {
        std::array<std::array<SegmentShare, 5>, numOperators + 1> shares {};
        std::array<float, numOperators> operatorRatios {};
        std::array<float, numOperators> fineCents {};
        std::array<float, numOperators> fineRatios {};
        double lfoIncrement = 0.0;
    };
    StretchConstants stretch;

private:
    // The last held pitch's values and the bits of the inputs they came from.
    struct HeldPitch
    {
        bool valid = false;
        std::array<std::uint32_t, 3> inputs {};
        float tremolo = 0.0f;
        std::array<double, numOperators> increments {};
    };
    HeldPitch heldPitch;

    // What a chunk takes of its envelopes: their values (rows; an operator
    // envelope that holds one level over the chunk leaves its row unwritten
    // and gives heldLevels instead), and how they stood before they stepped.
    struct ChunkEnvelopes
    {
        bool stepped = false;
        int numSamples = 0;
        // The sample on which the last envelope fell idle, -1 when all were
        // idle, or numSamples when one still runs.
        int lastRunning = -1;
        bool steadyPitchEnvelope = false;
        bool steadyPitch = false;
        std::array<bool, numOperators> holding {};
        std::array<float, numOperators> heldLevels {};
        float rows[numEnvelopes][chunkLength] {};
    };
    ChunkEnvelopes chunkEnvelopes;

    struct Chunk;
    int renderChunk (Chunk& chunk, float* out, int numSamples);
    void stepEnvelopes (int numSamples);
    void smoothWheels (Chunk& chunk, int numSamples);
    void holdPitch (Chunk& chunk);
    void spreadHeldValues (Chunk& chunk, int numSamples);
    void advanceLfo (Chunk& chunk, int numSamples);
    void advancePhases (Chunk& chunk, int numSamples, bool uniformPitch, bool carryLfo);
    void renderOperators (Chunk& chunk, int numSamples);
};
