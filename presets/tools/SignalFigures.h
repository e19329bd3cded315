#pragma once

#include "presets/tools/StereoSignal.h"

// Level figures of a stereo signal, each in the unit a sound designer reads:
// LUFS, dBTP, dBFS, a share 0-1 or seconds.
namespace signalfigures
{
// Integrated loudness with K-weighting and the absolute (-70 LUFS) and
// relative (-10 LU) gates over 400 ms blocks in steps of 100 ms. Silence, or a
// signal that never passes the absolute gate, gives -infinity.
double integratedLoudness (const StereoSignal& signal);

// The highest sample of either channel after 4x oversampling, in dBTP.
double truePeakDecibels (const StereoSignal& signal);

// The RMS of what lies below the given frequency, both channels together, in
// dBFS, over the samples from fromSample to toSample (the low band is filtered
// from the signal's start): at 5 Hz a reading of DC and of partials that have
// landed next to it.
double lowBandDecibels (const StereoSignal& signal, double belowHz, int fromSample, int toSample);

// The share of the signal's energy that lies below the given frequency.
double lowBandShare (const StereoSignal& signal, double belowHz);

// Seconds from fromSample to the last sample at or above the threshold on
// either channel; 0 when none follows. A signal still loud at its end gives
// its full length after fromSample.
double secondsUntilBelow (const StereoSignal& signal, int fromSample, double thresholdDecibels);

double gainToDecibels (double gain);
} // namespace signalfigures
