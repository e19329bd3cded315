#pragma once

// 2 pi as the engine computes with it, in single precision.
inline constexpr float twoPi = 6.2831855f;

enum class Waveform : int
{
    sine = 0,
    triangle = 1,
    square = 2,
    saw = 3
};

// The operators' and the LFO's waveforms at a phase in cycles; any other
// waveform number gives the sine.
float waveformValue (int waveform, float phase);
