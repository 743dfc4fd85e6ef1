// Kept apart: Xlib's header defines macros (KeyPress, ...) that clash with JUCE's names.
#include <X11/Xlib.h>

// JUCE installs a forgiving X error handler only in a standalone program; Xvfb without a window
// manager reports harmless errors that Xlib's default handler would end the test for.
void ignoreXErrors()
{
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
}
