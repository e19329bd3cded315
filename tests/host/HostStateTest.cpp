#include <gtest/gtest.h>

#include "LoadedPlugin.h"

namespace
{
juce::Array<juce::AudioProcessorParameter*> automatableParameters (juce::AudioPluginInstance& plugin)
{
    juce::Array<juce::AudioProcessorParameter*> result;
    for (auto* parameter : plugin.getParameters())
        if (parameter->isAutomatable() && parameter != plugin.getBypassParameter())
            result.add (parameter);
    return result;
}

// A spread of host positions, different for every parameter and away from the defaults.
float positionFor (int index)
{
    return (float) ((index * 37 + 11) % 97) / 96.0f;
}
} // namespace

TEST (HostState, aStateBlockFromOneInstanceRestoresEveryParameterInAnother)
{
    auto first = loadBuiltPlugin();
    ASSERT_NE (first.instance, nullptr) << first.error;
    auto written = automatableParameters (*first.instance);
    ASSERT_EQ (written.size(), 60);

    for (int i = 0; i < written.size(); ++i)
        written[i]->setValueNotifyingHost (positionFor (i));

    juce::MemoryBlock state;
    first.instance->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    auto second = loadBuiltPlugin();
    ASSERT_NE (second.instance, nullptr) << second.error;
    second.instance->setStateInformation (state.getData(), (int) state.getSize());

    const auto restored = automatableParameters (*second.instance);
    ASSERT_EQ (restored.size(), written.size());
    // The host keeps the positions it sent; the plug-in snaps them to each
    // parameter's grid, so compare what the plug-in itself shows for them.
    int differingFromDefault = 0;
    for (int i = 0; i < restored.size(); ++i)
    {
        const auto name = restored[i]->getName (100).toStdString();
        EXPECT_EQ (restored[i]->getCurrentValueAsText(), written[i]->getCurrentValueAsText()) << name;
        if (restored[i]->getCurrentValueAsText() != restored[i]->getText (restored[i]->getDefaultValue(), 100))
            ++differingFromDefault;
    }
    EXPECT_GE (differingFromDefault, 55);
}
