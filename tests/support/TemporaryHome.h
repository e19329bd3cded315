#pragma once

#include <juce_core/juce_core.h>

// Gives the code under test a fresh, empty per-user data folder for as long as
// it lives, through the redirection the data folder honours on every
// platform, and points HOME at a fresh folder too, so that nothing else the
// framework keeps per user lands in the real one either. Nested instances
// restore what the outer one set.
class TemporaryHome
{
public:
    TemporaryHome();
    ~TemporaryHome();

    TemporaryHome (const TemporaryHome&) = delete;
    TemporaryHome& operator= (const TemporaryHome&) = delete;

    const juce::File& folder() const { return home; }
    juce::File dataFolder() const;

    // Called once by a test runner before any test.
    static void installProcessWide();

private:
    juce::File home;
    juce::String previousHome;
    juce::String previousDataFolder;
};
