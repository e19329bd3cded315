// The framework ignores X protocol errors in its own standalone programs, and
// plug-in hosts install handlers of their own; this test process is neither,
// so Xlib's default handler would end it at the first harmless error, such as
// a window-manager atom that a bare virtual display has never heard of. The
// same tolerance is installed here before anything opens the display.

#include <juce_core/juce_core.h>

#if JUCE_LINUX
#include <dlfcn.h>

namespace
{
using XErrorHandler = int (*) (void*, void*);

int ignoreXError (void*, void*) { return 0; }

const bool xErrorsTolerated = []
{
    auto* library = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_GLOBAL);
    if (library == nullptr)
        return false;
    using SetHandler = XErrorHandler (*) (XErrorHandler);
    auto* setHandler = reinterpret_cast<SetHandler> (dlsym (library, "XSetErrorHandler"));
    if (setHandler == nullptr)
        return false;
    setHandler (ignoreXError);
    return true;
}();
} // namespace
#endif
