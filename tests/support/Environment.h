#pragma once

#include <juce_core/juce_core.h>

// Process environment variables, the same on POSIX and on Windows. An empty
// value removes the variable.
namespace environment
{
juce::String get (const char* name);
void set (const char* name, const juce::String& value);
} // namespace environment
