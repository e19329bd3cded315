#pragma once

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

    void startAttack();
    void startRelease();
    bool isIdle() const { return state == static_cast<int> (State::idle); }

    // The per-sample approach factor of a segment whose time constant is seconds.
    static float segmentFactor (float seconds, double sampleRate);
};
