#include "support/TemporaryHome.h"

#include <cstdlib>

namespace
{
juce::File makeFreshFolder()
{
    // ctest runs each test in its own process, many at once: a random name keeps
    // two processes from picking the same "next free" folder and sharing it.
    auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile ("velorin-home-" + juce::Uuid().toString());
    folder.createDirectory();
    return folder;
}
} // namespace

TemporaryHome::TemporaryHome()
    : home (makeFreshFolder()),
      previousHome (juce::String::fromUTF8 (std::getenv ("HOME") != nullptr ? std::getenv ("HOME") : ""))
{
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
}

TemporaryHome::~TemporaryHome()
{
    setenv ("HOME", previousHome.toRawUTF8(), 1);
    home.deleteRecursively();
}

void TemporaryHome::installProcessWide()
{
    static TemporaryHome processHome;
}
