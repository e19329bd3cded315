#pragma once

#include <juce_core/juce_core.h>

// Points HOME at a fresh temporary folder for as long as it lives; on Linux the
// framework resolves the user application-data folder from HOME at every call.
class TemporaryHome
{
public:
    TemporaryHome();
    ~TemporaryHome();

    const juce::File& folder() const { return home; }

    // Called once by the test runner before any test.
    static void installProcessWide();

private:
    juce::File home;
    juce::String previousHome;
};
