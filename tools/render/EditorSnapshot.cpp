#include "EditorSnapshot.h"

#include "SafeFileWrite.h"

#include <cstring>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
// Without a window manager (as under Xvfb) the framework's window-manager hints
// refer to atoms that do not exist; the X server's complaints about those are
// harmless here, where Xlib's default handler would end the program.
int ignoreXError (Display*, XErrorEvent*)
{
    return 0;
}

// Reads the window's pixels from the X server: a hosted editor is the plug-in's
// own window embedded in ours, so only the screen holds the composed picture.
juce::Image grabWindow (::Window window, int width, int height)
{
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return {};
    juce::Image image;
    if (XImage* pixels = XGetImage (display, window, 0, 0, static_cast<unsigned> (width), static_cast<unsigned> (height), AllPlanes, ZPixmap))
    {
        image = juce::Image (juce::Image::RGB, width, height, false);
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const auto pixel = XGetPixel (pixels, x, y);
                data.setPixelColour (x, y, juce::Colour (static_cast<juce::uint8> ((pixel & pixels->red_mask) >> 16), static_cast<juce::uint8> ((pixel & pixels->green_mask) >> 8), static_cast<juce::uint8> (pixel & pixels->blue_mask)));
            }
        XDestroyImage (pixels);
    }
    XCloseDisplay (display);
    return image;
}

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (! a.isValid() || ! b.isValid() || a.getBounds() != b.getBounds())
        return false;
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        if (std::memcmp (da.getLinePointer (y), db.getLinePointer (y), static_cast<size_t> (a.getWidth() * da.pixelStride)) != 0)
            return false;
    return true;
}
}

bool saveEditorSnapshot (juce::AudioPluginInstance& plugin, const juce::File& destination, int width, double scale, juce::String& error)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
    {
        error = "--snapshot needs an X display (run it under xvfb-run -a -s '-screen 0 1280x1024x24')";
        return false;
    }

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());
    if (editor == nullptr)
    {
        error = "the plug-in has no editor";
        return false;
    }

    // The hosted view passes the scale on through the VST3 content-scale
    // interface and takes the size the plug-in then asks for.
    editor->setScaleFactor (static_cast<float> (scale));

    XSetErrorHandler (ignoreXError);
    editor->setOpaque (true);
    editor->addToDesktop (0);
    editor->setTopLeftPosition (0, 0);
    editor->setVisible (true);
    // Give the plug-in's own window time to attach and paint, then wait until
    // two readings a moment apart agree: on a busy machine painting a large
    // scale can take longer than the first wait.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1500);
    const auto grab = [&editor]
    {
        auto* peer = editor->getPeer();
        return peer != nullptr ? grabWindow (reinterpret_cast<::Window> (peer->getNativeHandle()), editor->getWidth(), editor->getHeight()) : juce::Image();
    };
    auto picture = grab();
    for (int attempt = 0; attempt < 40 && picture.isValid(); ++attempt)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (250);
        auto again = grab();
        const bool settled = samePixels (again, picture);
        picture = again;
        if (settled)
            break;
    }
    editor.reset();

    if (! picture.isValid())
    {
        error = "could not read the editor's window from the display";
        return false;
    }
    if (width > 0 && width != picture.getWidth())
        picture = picture.rescaled (width, juce::roundToInt (picture.getHeight() * static_cast<double> (width) / picture.getWidth()), juce::Graphics::highResamplingQuality);

    return writePngThroughTemporary (destination, picture, error);
}
