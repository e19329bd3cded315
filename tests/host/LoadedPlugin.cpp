#include "LoadedPlugin.h"

juce::File builtBundle()
{
    return juce::File (VELORIN_VST3_BUNDLE);
}

LoadedPlugin loadBuiltPlugin (double sampleRate, int blockSize)
{
    LoadedPlugin loaded;
    juce::VST3PluginFormat format;

    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, builtBundle().getFullPathName());
    if (found.isEmpty())
    {
        loaded.error = "no plug-in found in " + builtBundle().getFullPathName();
        return loaded;
    }

    loaded.description = *found.getFirst();
    juce::AudioPluginFormatManager manager;
    manager.addFormat (new juce::VST3PluginFormat());
    loaded.instance = manager.createPluginInstance (loaded.description, sampleRate, blockSize, loaded.error);
    return loaded;
}

juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (100) == name)
            return parameter;
    return nullptr;
}
