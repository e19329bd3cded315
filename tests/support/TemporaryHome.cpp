#include "support/TemporaryHome.h"

#include <cstdlib>

namespace
{
juce::File makeFreshFolder()
{
    auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile ("velorin-home-", {}, false);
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
