/*
 * Checks what the built bundle tells a host about itself, each test opening the module afresh and
 * stopping early if no factory was obtained.
 */
#include <gtest/gtest.h>

#include "LoadedPlugin.h"
#include "RawVst3Module.h"

TEST (ModuleInterface, exportsTheInstrumentClassWithVendorVersionAndCategories)
{
    RawVst3Module module (builtBundle());
    ASSERT_TRUE (module.isOpen());

    const auto classes = module.classes();
    const RawVst3Module::ClassInfo* component = nullptr;
    // There is no break, so the last matching class would win. The pointer refers into classes,
    // which has to stay alive and unchanged while it is used.
    for (const auto& info : classes)
        if (info.category == "Audio Module Class")
            component = &info;

    ASSERT_NE (component, nullptr);
    EXPECT_EQ (component->name, "Velorin Synth");
    EXPECT_EQ (component->vendor, "Orvak Tonefold");
    EXPECT_EQ (component->version, "1.0.0");
    EXPECT_EQ (component->subCategories, "Instrument|Synth");
    EXPECT_TRUE (component->sdkVersion.startsWith ("VST 3.")) << component->sdkVersion;
}

TEST (ModuleInterface, offersOneProgramListWithTheSingleProgramDefault)
{
    RawVst3Module module (builtBundle());
    ASSERT_TRUE (module.isOpen());

    const auto lists = module.programLists();
    ASSERT_EQ (lists.size(), 1);
    EXPECT_EQ (lists[0].count, 1);
    EXPECT_EQ (lists[0].names, juce::StringArray ("Default"));
}

TEST (ModuleInterface, hasNoProgramChangeParameter)
{
    RawVst3Module module (builtBundle());
    ASSERT_TRUE (module.isOpen());
    // A result of -1 would mean that no edit controller could be created, so 0 also shows that one
    // exists.
    EXPECT_EQ (module.programChangeParameterCount(), 0);
}
