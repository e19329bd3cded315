#pragma once

#include <cmath>

// One ADSR envelope of exponential approaches; the segment times are time
// constants in seconds, not durations.
struct Envelope
{
    enum class State : int
    {
        idle = 0,
        attack = 1,
        decay = 2,
        sustain = 3,
        release = 4
    };

    int state = static_cast<int> (State::idle);
    double sampleRate = 44100.0;
    float level = 0.0f;
    float attack = 0.01f;
    float decay = 0.1f;
    float sustain = 0.7f;
    float release = 0.2f;

    // Advances by one sample and returns the value for that sample.
    float next();

    // The same step with the current segment's share per sample (1 - its
    // factor) already known, for renderers that compute it once per stretch.
    inline float advance (float share);

    void startAttack();
    void startRelease();
    bool isIdle() const { return state == static_cast<int> (State::idle); }

    // The time constant of the current segment; 0 where the level holds.
    float segmentTime() const;

    // The per-sample approach factor of a segment whose time constant is seconds.
    static float segmentFactor (float seconds, double sampleRate);
};

inline float Envelope::advance (float share)
{
    constexpr float attackPeak = 0.999f;
    constexpr float landingDistance = 0.001f;
    constexpr float silence = 0.001f;

    switch (static_cast<State> (state))
    {
        case State::attack:
            level = level + share * (1.0f - level);
            if (level >= attackPeak)
            {
                level = 1.0f;
                state = static_cast<int> (State::decay);
                return 1.0f;
            }
            return level;
        case State::decay:
            level = level + share * (sustain - level);
            if (std::abs (level - sustain) < landingDistance)
            {
                level = sustain;
                state = static_cast<int> (State::sustain);
            }
            return level;
        case State::sustain:
            if (sustain > silence)
                return sustain;
            level = 0.0f;
            state = static_cast<int> (State::idle);
            return 0.0f;
        case State::release:
            level = level + share * (0.0f - level);
            if (level <= silence)
            {
                level = 0.0f;
                state = static_cast<int> (State::idle);
                return 0.0f;
            }
            return level;
        case State::idle:
        default:
            return 0.0f;
    }
}
