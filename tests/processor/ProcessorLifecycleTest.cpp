#include <gtest/gtest.h>

#include "processor/FmSynthAudioProcessor.h"

TEST (ProcessorLifecycle, newProcessorHasOnlyAStereoOutputBusNamedOutput)
{
    FmSynthAudioProcessor processor;
    EXPECT_EQ (processor.getBusCount (true), 0);
    ASSERT_EQ (processor.getBusCount (false), 1);
    const auto* bus = processor.getBus (false, 0);
    EXPECT_EQ (bus->getName(), "Output");
    EXPECT_EQ (bus->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE (bus->isEnabledByDefault());
}
