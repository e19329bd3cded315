#include "support/TemporaryHome.h"

#include "presets/DataFolder.h"
#include "support/Environment.h"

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
      previousHome (environment::get ("HOME")),
      previousDataFolder (environment::get (userData::folderVariable))
{
    environment::set ("HOME", home.getFullPathName());
    environment::set (userData::folderVariable, dataFolder().getFullPathName());
}

TemporaryHome::~TemporaryHome()
{
    environment::set (userData::folderVariable, previousDataFolder);
    environment::set ("HOME", previousHome);
    home.deleteRecursively();
}

juce::File TemporaryHome::dataFolder() const
{
    return home.getChildFile ("Velorin data");
}

void TemporaryHome::installProcessWide()
{
    static TemporaryHome processHome;
}
