// Kept apart from the framework and test headers: Xlib's macros (None, Bool, Status) break them.
#include <X11/Xlib.h>

namespace
{
    int ignoreXError (Display*, XErrorEvent*) { return 0; }
}

// On a bare X server with no window manager some property requests fail (a BadAtom for WM_STATE);
// Xlib's default handler would end the process.
void ignoreXErrors() { XSetErrorHandler (ignoreXError); }
