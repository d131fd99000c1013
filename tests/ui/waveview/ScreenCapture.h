#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

// Reads what the X server shows in a screen rectangle, GL output and painted overlay together, the way
// a user sees it (XGetImage of the root window; the tests run on their own server without a window
// manager, so nothing covers the window).
inline juce::Image captureScreen (juce::Rectangle<int> area)
{
    juce::Image result (juce::Image::RGB, area.getWidth (), area.getHeight (), true);
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return {};

    if (auto* image = XGetImage (display, DefaultRootWindow (display), area.getX (), area.getY (),
            (unsigned)area.getWidth (), (unsigned)area.getHeight (), AllPlanes, ZPixmap))
    {
        for (int y = 0; y < area.getHeight (); ++y)
            for (int x = 0; x < area.getWidth (); ++x)
            {
                const auto p = XGetPixel (image, x, y);
                result.setPixelAt (x, y,
                    juce::Colour ((juce::uint8)((p >> 16) & 0xff), (juce::uint8)((p >> 8) & 0xff), (juce::uint8)(p & 0xff)));
            }
        XDestroyImage (image);
    }
    XCloseDisplay (display);
    return result;
}

inline bool savePng (const juce::Image& image, const juce::File& file)
{
    file.getParentDirectory ().createDirectory ();
    file.deleteFile ();
    juce::FileOutputStream out (file);
    return out.openedOk () && juce::PNGImageFormat ().writeImageToStream (image, out);
}
