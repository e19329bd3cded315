/*
 * Converts segment times to per-sample factors and switches segments; next turns the current
 * segment's time into a share and hands it to advance, which moves the level.
 */
#include "processor/Envelope.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float shortestSegment = 0.001f;

constexpr int toInt (Envelope::State s) { return static_cast<int> (s); }
}

float Envelope::segmentFactor (float seconds, double rate)
{
    // Times under 0.001 seconds count as 0.001, so a zero time cannot make the divisor zero.
    return std::exp (-1.0f / (std::max (shortestSegment, seconds) * static_cast<float> (rate)));
}

void Envelope::startAttack()
{
    level = 0.0f;
    state = toInt (State::attack);
}

void Envelope::startRelease()
{
    // An idle envelope stays idle; otherwise release starts from the current level.
    if (! isIdle())
        state = toInt (State::release);
}

float Envelope::segmentTime() const
{
    switch (state)
    {
        case toInt (State::attack):  return attack;
        case toInt (State::decay):   return decay;
        case toInt (State::release): return release;
        default:                     return 0.0f;
    }
}

float Envelope::next()
{
    const bool moving = state == toInt (State::attack) || state == toInt (State::decay) || state == toInt (State::release);
    return advance (moving ? 1.0f - segmentFactor (segmentTime(), sampleRate) : 0.0f);
}
