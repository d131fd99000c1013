#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <X11/Xlib.h>

namespace
{
    // On a bare X server with no window manager, Xlib's default handler ends the process on harmless
    // errors (a BadAtom for WM_STATE); the framework recovers from them, so they are ignored.
    int ignoreXError (Display*, XErrorEvent*)
    {
        return 0;
    }
} // namespace

int main (int argc, char** argv)
{
    XSetErrorHandler (ignoreXError);
    const juce::ScopedJuceInitialiser_GUI juceRuntime;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS ();
}
