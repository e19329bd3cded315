/*
 * Loads a preset into the parameters and tells whether the sound has changed since. Loading resets
 * every parameter, applies the preset's values, restores the player's own two and then records a
 * snapshot, which the modified test compares with the current values.
 */
#include "processor/FmSynthAudioProcessor.h"

#include "presets/FactoryPresets.h"

#include <cmath>

namespace
{
// Master volume and pitch-bend range belong to the player, not to a sound:
// loading keeps them and the "modified" test ignores them.
constexpr const char* masterId = "master";
constexpr const char* bendRangeId = "bend_range";

// Compared with normalised 0 to 1 values: a move from 0.5 to 0.5000005 passes as unchanged,
// 0.50001 does not.
constexpr float modifiedTolerance = 1.0e-6f;

std::vector<PresetValue> factoryValues (const FactoryPreset& preset)
{
    std::vector<PresetValue> values;
    for (auto* pair = preset.begin; pair != preset.end; ++pair)
        values.push_back ({ juce::String (pair->parameterId), pair->value });
    return values;
}

// Takes a plain value and normalises it for the host call; an id with no parameter is skipped, so
// the rest of a preset still loads.
void setPlainValue (juce::AudioProcessorValueTreeState& parameters, const juce::String& id, float value)
{
    if (auto* parameter = parameters.getParameter (id))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

juce::String idOf (const juce::AudioProcessorParameter& parameter)
{
    if (auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (&parameter))
        return ranged->getParameterID();
    return {};
}
} // namespace

int FmSynthAudioProcessor::numUserPresets() const
{
    const std::scoped_lock lock (presetLock);
    return static_cast<int> (userPresets.size());
}

void FmSynthAudioProcessor::loadPreset (int index)
{
    if (index < 0 || index >= numFactoryPresets + numUserPresets())
        return;

    presetIndex = index;

    // Declared outside the `if` because `values` refers to it until the loop below ends.
    std::vector<PresetValue> factoryList;
    if (index < numFactoryPresets)
        factoryList = factoryValues (factoryPresets[static_cast<size_t> (index)]);
    const auto& values = index < numFactoryPresets
                             ? factoryList
                             : userPresets[static_cast<size_t> (index - numFactoryPresets)].values;

    // Read before the reset below overwrites them, as plain values, which setPlainValue expects.
    const float oldMaster = parameters.getRawParameterValue (masterId)->load();
    const float oldBendRange = parameters.getRawParameterValue (bendRangeId)->load();

    // A parameter the preset does not list ends at its default instead of keeping the previous
    // sound's value.
    for (auto* parameter : getParameters())
        parameter->setValueNotifyingHost (parameter->getDefaultValue());

    for (const auto& value : values)
        setPlainValue (parameters, value.id, value.value);

    // Comes after the preset's values, so a preset that lists either id cannot change it.
    setPlainValue (parameters, masterId, oldMaster);
    setPlainValue (parameters, bendRangeId, oldBendRange);

    captureSnapshot();
}

void FmSynthAudioProcessor::captureSnapshot()
{
    const std::scoped_lock lock (presetLock);
    presetSnapshot.clear();
    // Stored in getParameters() order, since isPresetModified matches entries by position.
    for (auto* parameter : getParameters())
        presetSnapshot.push_back (parameter->getValue());
}

bool FmSynthAudioProcessor::isPresetModified() const
{
    const std::scoped_lock lock (presetLock);
    if (presetIndex < 0 || presetSnapshot.empty())
        return false;

    const auto& processorParameters = getParameters();
    // Equal sizes keep the snapshot index below in range.
    if (processorParameters.isEmpty() || presetSnapshot.size() != static_cast<size_t> (processorParameters.size()))
        return false;

    for (int i = 0; i < processorParameters.size(); ++i)
    {
        const auto& parameter = *processorParameters.getUnchecked (i);
        const auto id = idOf (parameter);
        if (id == masterId || id == bendRangeId)
            continue;
        if (std::abs (parameter.getValue() - presetSnapshot[static_cast<size_t> (i)]) > modifiedTolerance)
            return true;
    }
    return false;
}
