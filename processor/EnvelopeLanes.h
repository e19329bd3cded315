#pragma once

#include "processor/Envelope.h"

#include <array>

// Several moving envelopes stepped side by side. Each envelope's level is a
// chain of dependent steps, one per sample; stepped one envelope after
// another, every step waits for the one before it. Here the envelopes of one
// voice take the lanes of a vector and step together, so their chains
// overlap. The values are Envelope::advance's, bit for bit: a sample on which
// any envelope changes segment is stepped by Envelope::advance itself.
namespace envelopelanes
{
inline constexpr int maxLanes = 8;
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
