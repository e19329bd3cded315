#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"

// Any bytes a host may hand back as the plug-in state.
extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    FuzzSupport::initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // A fresh processor for each input, so that every crash reproduces from its input alone.
    FmSynthAudioProcessor processor;
    processor.setStateInformation (data, static_cast<int> (size));

    FuzzSupport::requireSaneProcessor (processor);
    const auto scale = processor.editorScale.load();
    FuzzSupport::require (scale >= 0.6f && scale <= 1.6f, "the editor scale left its range or is NaN");

    // What was taken must be written again and read back to the same setting.
    juce::MemoryBlock written;
    processor.getStateInformation (written);
    FuzzSupport::require (written.getSize() > 9, "a restored processor wrote no state");

    FmSynthAudioProcessor copy;
    copy.setStateInformation (written.getData(), static_cast<int> (written.getSize()));

    for (int i = 0; i < processor.getParameters().size(); ++i)
        FuzzSupport::require (copy.getParameters()[i]->getValue() == processor.getParameters()[i]->getValue(),
                              "a written state restores to other parameter values");

    FuzzSupport::require (copy.presetIndex == processor.presetIndex, "a written state restores another preset index");
    FuzzSupport::require (copy.editorScale.load() == scale, "a written state restores another editor scale");

    FuzzSupport::requireFiniteAudio (processor);
    return 0;
}
