/*
 * Finds the built bundle relative to the running test program, scans it with JUCE's VST3 format
 * and creates an instance from the first description found. The path helpers hide the platform
 * differences in bundle layout.
 */
#include "LoadedPlugin.h"

juce::File builtBundle()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile)
        .getParentDirectory()
        .getChildFile (VELORIN_VST3_BUNDLE_FROM_PROGRAM);
}

// On Linux "Velorin Synth.vst3" leads to Contents/x86_64-linux/Velorin Synth.so, while on Windows
// the binary keeps the bundle's full name.
juce::File bundleBinary (const juce::File& bundle)
{
#if JUCE_WINDOWS
    return bundle.getChildFile ("Contents").getChildFile ("x86_64-win").getChildFile (bundle.getFileName());
#else
    return bundle.getChildFile ("Contents").getChildFile ("x86_64-linux").getChildFile (bundle.getFileNameWithoutExtension() + ".so");
#endif
}

juce::File bundlePathForHosting (const juce::File& bundle)
{
    // JUCE 7's Windows hosting opens the path as a module file: there it is the
    // binary inside the bundle, elsewhere the bundle folder.
#if JUCE_WINDOWS
    return bundleBinary (bundle);
#else
    return bundle;
#endif
}

// On failure the instance stays null and error says why, so callers test the instance first.
LoadedPlugin loadBuiltPlugin (double sampleRate, int blockSize)
{
    LoadedPlugin loaded;
    juce::VST3PluginFormat format;

    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, bundlePathForHosting (builtBundle()).getFullPathName());
    if (found.isEmpty())
    {
        loaded.error = "no plug-in found in " + builtBundle().getFullPathName();
        return loaded;
    }

    loaded.description = *found.getFirst();
    juce::AudioPluginFormatManager manager;
    // The manager takes ownership of the format it is given and deletes it, so it gets a heap
    // object instead of the local one.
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
