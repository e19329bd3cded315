/*
 * Writes each input to one preset file, parses it, and checks the result. An accepted preset is
 * then loaded into a processor that lives across inputs, whose parameters, preset index and audio
 * are checked in turn.
 */
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "FuzzSupport.h"

// Any bytes found in a user preset file, read and then played.
namespace
{
std::unique_ptr<FmSynthAudioProcessor> processor;
juce::File presetFile;
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // Must precede the processor and the file path, since both depend on the temporary HOME.
    FuzzSupport::initialise();
    processor = std::make_unique<FmSynthAudioProcessor>();
    presetFile = FmSynthAudioProcessor::getUserPresetFile ("Fuzzed");
    presetFile.getParentDirectory().createDirectory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    FuzzSupport::require (presetFile.replaceWithData (data, size), "the fuzzed preset file could not be written");

    UserPreset preset;
    const auto accepted = FmSynthAudioProcessor::parseUserPresetFile (presetFile, preset);
    // Checked in both directions: no empty preset is accepted, and a rejected file leaves no
    // values behind.
    FuzzSupport::require (accepted == ! preset.values.empty(), "a preset is accepted exactly when it holds a pair");

    if (! accepted)
        return 0;

    FuzzSupport::require (preset.name == "Fuzzed" && preset.file == presetFile, "the preset is not named after its file");

    for (const auto& value : preset.values)
    {
        FuzzSupport::require (value.id.isNotEmpty() && value.id == value.id.trim() && ! value.id.containsChar ('='),
                              "a key is empty, untrimmed or holds the separator");
        FuzzSupport::require (! std::isnan (value.value), "a value read as NaN");
    }

    // The move gives the preset away, so its own checks stand above. Assigning a whole new list
    // also drops the preset of the previous input.
    processor->userPresets = { std::move (preset) };
    processor->loadPreset (128);
    FuzzSupport::requireSaneProcessor (*processor);
    FuzzSupport::requireFiniteAudio (*processor);
    return 0;
}
