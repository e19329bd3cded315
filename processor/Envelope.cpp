#include "processor/Envelope.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float shortestSegment = 0.001f;
constexpr float attackPeak = 0.999f;
constexpr float landingDistance = 0.001f;
constexpr float silence = 0.001f;

constexpr int toInt (Envelope::State s) { return static_cast<int> (s); }
}

float Envelope::segmentFactor (float seconds, double rate)
{
    return std::exp (-1.0f / (std::max (shortestSegment, seconds) * static_cast<float> (rate)));
}

void Envelope::startAttack()
{
    level = 0.0f;
    state = toInt (State::attack);
}

void Envelope::startRelease()
{
    if (! isIdle())
        state = toInt (State::release);
}

float Envelope::next()
{
    switch (state)
    {
        case toInt (State::attack):
        {
            const float c = segmentFactor (attack, sampleRate);
            level = level + (1.0f - c) * (1.0f - level);
            if (level >= attackPeak)
            {
                level = 1.0f;
                state = toInt (State::decay);
                return 1.0f;
            }
            return level;
        }
        case toInt (State::decay):
        {
            const float c = segmentFactor (decay, sampleRate);
            level = level + (1.0f - c) * (sustain - level);
            if (std::abs (level - sustain) < landingDistance)
            {
                level = sustain;
                state = toInt (State::sustain);
            }
            return level;
        }
        case toInt (State::sustain):
            if (sustain > silence)
                return sustain;
            level = 0.0f;
            state = toInt (State::idle);
            return 0.0f;
        case toInt (State::release):
        {
            const float c = segmentFactor (release, sampleRate);
            level = level + (1.0f - c) * (0.0f - level);
            if (level <= silence)
            {
                level = 0.0f;
                state = toInt (State::idle);
                return 0.0f;
            }
            return level;
        }
        default:
            return 0.0f;
    }
}
