/*
 * Copies a rectangle of the default X display's root window, pixel by pixel, into a JUCE RGB
 * image, and saves images as PNG. An empty image is returned when no display opens, and a black
 * image of the requested size when the grab fails.
 */
#include "ScreenCapture.h"

// Xlib's macros (None, Bool, Status) clash with other headers: kept to this file.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

juce::Image captureScreen (juce::Rectangle<int> area)
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return {};

    // The true flag clears the image, which yields black when XGetImage returns null.
    juce::Image result (juce::Image::RGB, area.getWidth (), area.getHeight (), true);
    if (auto* image = XGetImage (display, DefaultRootWindow (display), area.getX (), area.getY (),
            (unsigned)area.getWidth (), (unsigned)area.getHeight (), AllPlanes, ZPixmap))
    {
        for (int y = 0; y < area.getHeight (); ++y)
            for (int x = 0; x < area.getWidth (); ++x)
            {
                const auto p = XGetPixel (image, x, y);
                // The pixel value's bits 16–23, 8–15 and 0–7 are taken as red, green and blue.
                result.setPixelAt (x, y,
                    juce::Colour ((juce::uint8)((p >> 16) & 0xff), (juce::uint8)((p >> 8) & 0xff), (juce::uint8)(p & 0xff)));
            }
        XDestroyImage (image);
    }
    XCloseDisplay (display);
    return result;
}

bool savePng (const juce::Image& image, const juce::File& file)
{
    // Makes the folder and removes any old file first, because a JUCE FileOutputStream appends to
    // an existing file.
    file.getParentDirectory ().createDirectory ();
    file.deleteFile ();
    juce::FileOutputStream out (file);
    return out.openedOk () && juce::PNGImageFormat ().writeImageToStream (image, out);
}
