#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// The bundle's module opened by hand through its exported entry points, for what
// the framework's hosting layer does not show (class info, program lists).
class RawVst3Module
{
public:
    explicit RawVst3Module (const juce::File& bundle);
    ~RawVst3Module();

    bool isOpen() const { return factory != nullptr; }

    struct ClassInfo
    {
        juce::String name, category, subCategories, vendor, version, sdkVersion;
    };

    juce::Array<ClassInfo> classes() const;

    struct ProgramList
    {
        int count = 0;
        juce::StringArray names;
    };

    // The program lists the edit controller offers, read through its unit info.
    juce::Array<ProgramList> programLists() const;

    // Count of the edit controller's parameters flagged as program change.
    int programChangeParameterCount() const;

private:
    struct Impl;
    std::unique_ptr<juce::DynamicLibrary> library;
    void* factory = nullptr;
};
