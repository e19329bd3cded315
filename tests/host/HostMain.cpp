#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "RichSound.h"
#include "support/Environment.h"

#include <string_view>

// The module scans the per-user data folder when an instance is created, so the
// whole run gets a throw-away one, through the redirection the module honours
// on every platform, and a throw-away HOME besides.
int main (int argc, char** argv)
{
    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("velorin-host-home-", {}, false);
    home.createDirectory();
    environment::set ("HOME", home.getFullPathName());
    environment::set ("VELORIN_DATA_FOLDER", home.getChildFile ("Velorin data").getFullPathName());

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        // A test's second process, rendering under another environment.
        if (argc == 3 && std::string_view (argv[1]) == "--render-rich-sound")
        {
            result = writeRichSound (juce::File (argv[2])) ? 0 : 1;
        }
        else
        {
            ::testing::InitGoogleTest (&argc, argv);
            result = RUN_ALL_TESTS();
        }
    }
    home.deleteRecursively();
    return result;
}
