/*
 * Builds the plug-in's parameters from constant tables and hands them to the processor's value
 * tree as its layout. makeParameterList fixes the host order by the order in which it appends:
 * choices are written out where they belong, and runs of float parameters come from the tables
 * between them. The IDs made here are the ones FmVoice looks up, so the two must agree.
 */
#include "processor/ParameterLayout.h"

#include "processor/ChoiceIndex.h"
#include "processor/FmSynthAudioProcessor.h"

#include <array>
#include <memory>
#include <string_view>

namespace
{
constexpr int parameterVersionHint = 0;

// A skew below 1 gives the low end more of the control's travel: the value at proportion p is
// start + (end - start) * p^(1 / skew), snapped to the interval. For a range of 0.25 to 16 with
// skew 0.5, the middle is 0.25 + 15.75 * 0.25, which snaps to 4.19 at an interval of 0.01.
struct FloatSpec
{
    const char* id;
    const char* name;
    float start, end, interval, skew, defaultValue;
};

// Like FloatSpec, but with only the tail of the ID and name; appendOperator puts the operator's
// number in front, so "attack" becomes "op2_attack" for operator 2.
struct OperatorSpec
{
    const char* suffix;
    const char* name;
    float start, end, interval, skew, defaultValue;
};

// Indexed by operator number minus one. These replace the default in the "level" row of
// operatorFloats, which is therefore never used.
constexpr std::array<float, 4> operatorLevelDefaults { 0.8f, 0.7f, 0.6f, 0.6f };

// The seven float parameters of one operator, in host order after its waveform.
constexpr std::array<OperatorSpec, 7> operatorFloats { {
    { "coarse",  "Ratio Coarse", 0.25f,  16.0f,  0.01f,  0.5f, 1.0f },
    { "fine",    "Ratio Fine",   -100.0f, 100.0f, 0.1f,   1.0f, 0.0f },
    { "level",   "Level",        0.0f,   1.0f,   0.01f,  1.0f, 0.0f },
    { "attack",  "Attack",       0.001f, 5.0f,   0.001f, 0.3f, 0.01f },
    { "decay",   "Decay",        0.001f, 5.0f,   0.001f, 0.3f, 0.15f },
    { "sustain", "Sustain",      0.0f,   1.0f,   0.01f,  1.0f, 0.7f },
    { "release", "Release",      0.001f, 10.0f,  0.001f, 0.3f, 0.3f },
} };

constexpr std::array<FloatSpec, 5> pitchEnvelopeFloats { {
    { "pitch_attack",  "Pitch Env Attack",  0.001f, 5.0f,  0.001f, 0.3f, 0.01f },
    { "pitch_decay",   "Pitch Env Decay",   0.001f, 5.0f,  0.001f, 0.3f, 0.15f },
    { "pitch_sustain", "Pitch Env Sustain", 0.0f,   1.0f,  0.01f,  1.0f, 0.0f },
    { "pitch_release", "Pitch Env Release", 0.001f, 10.0f, 0.001f, 0.3f, 0.3f },
    { "pitch_depth",   "Pitch Env Depth",   -24.0f, 24.0f, 0.1f,   1.0f, 0.0f },
} };

// The LFO's waveform is a choice rather than a float, so makeParameterList adds it separately,
// just ahead of these.
constexpr std::array<FloatSpec, 3> lfoFloats { {
    { "lfo_rate",  "LFO Rate",        0.01f, 20.0f, 0.01f, 0.3f, 5.0f },
    { "lfo_pitch", "LFO Pitch Depth", 0.0f,  2.0f,  0.01f, 1.0f, 0.0f },
    { "lfo_level", "LFO Level Depth", 0.0f,  1.0f,  0.01f, 1.0f, 0.0f },
} };

// From the filter's cutoff to the last macro, after "filter_type".
constexpr std::array<FloatSpec, 17> remainingFloats { {
    { "filter_cutoff",    "Filter Cutoff",    20.0f, 20000.0f, 1.0f,  0.3f, 18000.0f },
    { "filter_reso",      "Filter Resonance", 0.5f,  10.0f,    0.01f, 1.0f, 0.707f },
    { "rev_mix",          "Reverb Mix",       0.0f,  1.0f,     0.01f, 1.0f, 0.0f },
    { "rev_size",         "Reverb Size",      0.0f,  1.0f,     0.01f, 1.0f, 0.5f },
    { "rev_damp",         "Reverb Damping",   0.0f,  1.0f,     0.01f, 1.0f, 0.5f },
    { "dly_time",         "Delay Time",       1.0f,  1000.0f,  1.0f,  0.3f, 250.0f },
    { "dly_fdbk",         "Delay Feedback",   0.0f,  0.95f,    0.01f, 1.0f, 0.35f },
    { "dly_mix",          "Delay Mix",        0.0f,  1.0f,     0.01f, 1.0f, 0.0f },
    { "cho_rate",         "Chorus Rate",      0.05f, 10.0f,    0.01f, 0.3f, 0.8f },
    { "cho_depth",        "Chorus Depth",     0.0f,  1.0f,     0.01f, 1.0f, 0.5f },
    { "cho_mix",          "Chorus Mix",       0.0f,  1.0f,     0.01f, 1.0f, 0.0f },
    { "master",           "Master Volume",    0.0f,  1.0f,     0.01f, 1.0f, 0.8f },
    { "bend_range",       "Pitch Bend Range", 0.0f,  12.0f,    0.1f,  1.0f, 2.0f },
    { "macro_brightness", "Brightness",       0.0f,  1.0f,     0.01f, 1.0f, 0.5f },
    { "macro_movement",   "Movement",         0.0f,  1.0f,     0.01f, 1.0f, 0.5f },
    { "macro_body",       "Body",             0.0f,  1.0f,     0.01f, 1.0f, 0.5f },
    { "macro_space",      "Space",            0.0f,  1.0f,     0.01f, 1.0f, 0.5f },
} };

// A choice's raw value is its position in this list, counted from 0, so "4: 4 > 3 > 1, 2" is index
// 3. Moving or inserting an entry would change which algorithm an index selects.
juce::StringArray makeAlgorithmNames()
{
    return { "1: All carriers",
             "2: 4 > 3 > 2 > 1",
             "3: 4 > 3, 2 > 1",
             "4: 4 > 3 > 1, 2",
             "5: 4 > 2 > 1, 3",
             "6: 4 > 3, 3 > 1, 2 > 1",
             "7: 4, 3, 2 > 1",
             "8: 4 > 3 > 2, 1",
             "9: 4, 3 > 2 > 1",
             "10: 3 > 1, 4 > 2" };
}

// The final false turns symmetric skew off, so the skew works from the start of the range and not
// outwards from its centre. This holds for the ranges that cross zero too; those have a skew of 1
// and stay linear.
std::unique_ptr<juce::RangedAudioParameter> makeFloat (const juce::String& id, const juce::String& name,
                                                       float start, float end, float interval, float skew,
                                                       float defaultValue)
{
    return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, parameterVersionHint },
                                                        name,
                                                        juce::NormalisableRange<float> (start, end, interval, skew, false),
                                                        defaultValue);
}

std::unique_ptr<juce::RangedAudioParameter> makeFloat (const FloatSpec& spec)
{
    return makeFloat (spec.id, spec.name, spec.start, spec.end, spec.interval, spec.skew, spec.defaultValue);
}

// Every choice shares one default index, which must therefore be valid in the shortest list, the
// LFO's two waveforms.
std::unique_ptr<juce::RangedAudioParameter> makeChoice (const juce::String& id, const juce::String& name,
                                                        const juce::StringArray& choices)
{
    return std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { id, parameterVersionHint },
                                                         name, choices, defaultChoiceIndex);
}

// Appends eight parameters, the waveform and then the seven floats. number counts from 1 and must
// not exceed 4, because it also indexes operatorLevelDefaults.
void appendOperator (ParameterList& list, int number)
{
    const auto idPrefix = "op" + juce::String (number) + "_";
    const auto namePrefix = "Op " + juce::String (number) + " ";

    list.push_back (makeChoice (idPrefix + "wave", namePrefix + "Waveform",
                                { "Sine", "Triangle", "Square", "Saw" }));

    for (const auto& spec : operatorFloats)
    {
        // Wrapped in a string_view so that the characters are compared; == on two const char
        // pointers would compare addresses. Operator 2 thus gets 0.7 for "op2_level" and the
        // table's own default for its other floats.
        const auto defaultValue = std::string_view (spec.suffix) == "level"
                                      ? operatorLevelDefaults[(size_t) number - 1]
                                      : spec.defaultValue;
        list.push_back (makeFloat (idPrefix + spec.suffix, namePrefix + spec.name,
                                   spec.start, spec.end, spec.interval, spec.skew, defaultValue));
    }
}
} // namespace

// The total is 1 algorithm, 4 * 8 operator parameters, 5 for the pitch envelope, 1 + 3 for the
// LFO, the filter type and 17 remaining floats: 60. A parameter added to a table shifts the host
// position of all those after it.
ParameterList makeParameterList()
{
    ParameterList list;

    list.push_back (makeChoice ("algorithm", "Algorithm", makeAlgorithmNames()));

    // The upper bound must stay equal to the size of operatorLevelDefaults and to the number of
    // operators whose IDs FmVoice resolves.
    for (int number = 1; number <= 4; ++number)
        appendOperator (list, number);

    for (const auto& spec : pitchEnvelopeFloats)
        list.push_back (makeFloat (spec));

    list.push_back (makeChoice ("lfo_wave", "LFO Waveform", { "Sine", "Triangle" }));

    for (const auto& spec : lfoFloats)
        list.push_back (makeFloat (spec));

    list.push_back (makeChoice ("filter_type", "Filter Type", { "Off", "Lowpass", "Highpass" }));

    for (const auto& spec : remainingFloats)
        list.push_back (makeFloat (spec));

    return list;
}

juce::AudioProcessorValueTreeState::ParameterLayout FmSynthAudioProcessor::createParameterLayout()
{
    auto list = makeParameterList();
    // The parameters are held by unique_ptr and cannot be copied, so move iterators pass their
    // ownership to the layout; the list is left with null pointers and dies on return.
    return { std::make_move_iterator (list.begin()), std::make_move_iterator (list.end()) };
}
