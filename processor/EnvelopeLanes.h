#pragma once

#include "processor/Envelope.h"

#include <array>

// Several moving envelopes stepped side by side. Each envelope's level is a
// chain of dependent steps, one per sample; stepped one envelope after
// another, every step waits for the one before it. Here the envelopes take
// the lanes of vectors, four to a vector and several vectors in flight, and
// step together, so their chains overlap: those of one voice, or of every
// voice the synthesiser renders. The values are Envelope::advance's, bit for
// bit: on a sample where an envelope changes segment, its vector's envelopes
// are stepped by Envelope::advance itself.
namespace envelopelanes
{
// Every envelope of sixteen voices.
inline constexpr int maxLanes = 80;
inline constexpr int numStates = 5;

struct Lane
{
    Envelope* envelope = nullptr;
    // The per-sample share (1 - factor) of each state's segment.
    std::array<float, numStates> shares {};
    // Receives the envelope's value on each sample.
    float* out = nullptr;
    // Set by step: the sample on which the envelope fell idle (-1 when it
    // already was), or the number of samples when it still runs.
    int lastRunning = 0;
};

// Steps each lane's envelope numSamples times (count at most maxLanes).
void step (Lane* lanes, int count, int numSamples);
}
