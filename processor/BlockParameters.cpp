/*
 * Looks up each parameter's atomic value by its id once, at construction, and keeps the pointers
 * for block processing.
 */
#include "processor/BlockParameters.h"

// The pointers lead into the parameter state, which must outlive this object. Every id has to be
// registered there beforehand: an unknown one yields a null pointer, and block processing loads
// through these pointers without checking.
BlockParameters::BlockParameters (juce::AudioProcessorValueTreeState& parameters)
    : macroBrightness (parameters.getRawParameterValue ("macro_brightness")),
      macroMovement (parameters.getRawParameterValue ("macro_movement")),
      macroBody (parameters.getRawParameterValue ("macro_body")),
      macroSpace (parameters.getRawParameterValue ("macro_space")),
      filterType (parameters.getRawParameterValue ("filter_type")),
      filterCutoff (parameters.getRawParameterValue ("filter_cutoff")),
      filterReso (parameters.getRawParameterValue ("filter_reso")),
      revMix (parameters.getRawParameterValue ("rev_mix")),
      revSize (parameters.getRawParameterValue ("rev_size")),
      revDamp (parameters.getRawParameterValue ("rev_damp")),
      dlyTime (parameters.getRawParameterValue ("dly_time")),
      dlyFdbk (parameters.getRawParameterValue ("dly_fdbk")),
      dlyMix (parameters.getRawParameterValue ("dly_mix")),
      choRate (parameters.getRawParameterValue ("cho_rate")),
      choDepth (parameters.getRawParameterValue ("cho_depth")),
      choMix (parameters.getRawParameterValue ("cho_mix")),
      master (parameters.getRawParameterValue ("master"))
{
}
