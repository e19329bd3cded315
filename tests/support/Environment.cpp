#include "support/Environment.h"

#include <cstdlib>

#if JUCE_WINDOWS
 #include <stdlib.h>
#endif

namespace environment
{
juce::String get (const char* name)
{
    return juce::SystemStats::getEnvironmentVariable (name, {});
}

void set (const char* name, const juce::String& value)
{
#if JUCE_WINDOWS
    // The C runtime passes the change on to the process's Windows environment,
    // which is what the framework reads.
    _wputenv_s (juce::String (name).toWideCharPointer(), value.toWideCharPointer());
#else
    if (value.isEmpty())
        unsetenv (name);
    else
        setenv (name, value.toRawUTF8(), 1);
#endif
}
} // namespace environment
