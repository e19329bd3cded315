#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <memory>

#include "support/TemporaryHome.h"

namespace
{
// ctest runs one case per process, but a run of the whole program (as under
// wine) runs them all in one: each case still starts from an empty data folder,
// whatever the one before it left there.
class FreshFolderPerTestCase : public ::testing::EmptyTestEventListener
{
    void OnTestStart (const ::testing::TestInfo&) override { home = std::make_unique<TemporaryHome>(); }
    void OnTestEnd (const ::testing::TestInfo&) override { home.reset(); }

    std::unique_ptr<TemporaryHome> home;
};
} // namespace

// No test can touch the real per-user data folder, and every test runs with
// JUCE's message manager in place.
int main (int argc, char** argv)
{
    TemporaryHome::installProcessWide();
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    ::testing::InitGoogleTest (&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append (new FreshFolderPerTestCase);
    return RUN_ALL_TESTS();
}
