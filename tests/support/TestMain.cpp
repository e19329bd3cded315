#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

#include "support/TemporaryHome.h"

// Every test process runs against a throw-away HOME, so no test can touch the
// real per-user data folder, and with JUCE's message manager in place.
int main (int argc, char** argv)
{
    TemporaryHome::installProcessWide();
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
