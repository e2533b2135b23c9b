/*
 * Opens a plug-in's X11 editor in a bare window and reads its pixels back. pictureOfEditor finds
 * the editor's descriptor in the plug-in's binary, then hands the editor the window, the plug-in's
 * instance and a resize callback as LV2 features. The callback records the size in the HostWindow,
 * which grab later uses to know how much to read. Everything runs on the calling thread, which
 * must keep calling the editor's idle function for it to paint. When no picture can be had, the
 * result is empty and error says why.
 */
#include "Lv2Editor.h"

#include <lv2/instance-access/instance-access.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <dlfcn.h>
#include <thread>

namespace lv2host
{
namespace
{
    // Without a window manager (as under Xvfb) the framework's window-manager
    // hints name atoms that do not exist; Xlib's default handler would end the
    // program over those harmless complaints.
    int ignoreXError (Display*, XErrorEvent*) { return 0; }

    // The host window the editor asks to be resized to its size.
    struct HostWindow
    {
        Display* display = nullptr;
        ::Window window = 0;
        // Matches the 1 by 1 window created below until the editor asks for its real size.
        int width = 1, height = 1;
    };

    int resizeHostWindow (LV2UI_Feature_Handle handle, int width, int height)
    {
        auto& host = *static_cast<HostWindow*> (handle);
        host.width = width;
        host.height = height;
        XResizeWindow (host.display, host.window, static_cast<unsigned> (width), static_cast<unsigned> (height));
        // Xlib queues requests, so the flush sends the resize to the server now.
        XFlush (host.display);
        return 0;
    }

    Picture grab (const HostWindow& host)
    {
        Picture picture;
        XImage* pixels = XGetImage (host.display, host.window, 0, 0, static_cast<unsigned> (host.width), static_cast<unsigned> (host.height), AllPlanes, ZPixmap);
        // A refused read ends up here as null, since the installed error handler lets the program
        // go on. The empty picture tells the caller.
        if (pixels == nullptr)
            return picture;
        picture.width = host.width;
        picture.height = host.height;
        picture.rgb.reserve (static_cast<size_t> (host.width * host.height));
        for (int y = 0; y < host.height; ++y)
            for (int x = 0; x < host.width; ++x)
            {
                const auto pixel = XGetPixel (pixels, x, y);
                // Packs red, green and blue into bits 16 to 23, 8 to 15 and 0 to 7. With masks
                // ff0000, ff00 and ff, a pixel of ff123456 becomes 123456: the masks drop the
                // unused top byte.
                picture.rgb.push_back (static_cast<std::uint32_t> (((pixel & pixels->red_mask) >> 16) << 16 | ((pixel & pixels->green_mask) >> 8) << 8 | (pixel & pixels->blue_mask)));
            }
        XDestroyImage (pixels);
        return picture;
    }
}

Picture pictureOfEditor (Plugin& plugin, std::string& error)
{
    const auto binary = plugin.editorBinary();
    if (binary.empty())
    {
        error = "the plug-in has no X11 editor";
        return {};
    }
    // The plug-in's own shared object, already loaded: the editor must reach the same instance.
    void* module = dlopen (binary.c_str(), RTLD_NOW | RTLD_LOCAL);
    const auto getDescriptor = module != nullptr ? reinterpret_cast<const LV2UI_Descriptor* (*) (uint32_t)> (dlsym (module, "lv2ui_descriptor")) : nullptr;
    const LV2UI_Descriptor* descriptor = nullptr;
    const auto uri = plugin.editorUri();
    // The list ends at the first null descriptor. A match breaks out with descriptor still set, so
    // null afterwards means that no entry had the URI, or that the module or its entry point was
    // not found.
    for (uint32_t index = 0; getDescriptor != nullptr && (descriptor = getDescriptor (index)) != nullptr; ++index)
        if (uri == descriptor->URI)
            break;
    if (descriptor == nullptr)
    {
        error = "no editor descriptor " + uri + " in " + binary;
        if (module != nullptr)
            dlclose (module);
        return {};
    }

    HostWindow host;
    // The handler applies to the whole process and stays in place after the return.
    XSetErrorHandler (ignoreXError);
    host.display = XOpenDisplay (nullptr);
    if (host.display == nullptr)
    {
        error = "no X display (run it under xvfb-run -a -s '-screen 0 1280x1024x24')";
        dlclose (module);
        return {};
    }
    host.window = XCreateSimpleWindow (host.display, DefaultRootWindow (host.display), 0, 0, 1, 1, 0, 0, 0);
    XMapWindow (host.display, host.window);
    XFlush (host.display);

    // The window must exist before this point, because the editor may call back to resize it while
    // it is still being instantiated.
    LV2UI_Resize resize { &host, resizeHostWindow };
    LV2_Feature mapFeature { LV2_URID__map, plugin.uridMap() };
    LV2_Feature instanceFeature { LV2_INSTANCE_ACCESS_URI, plugin.handle() };
    // The window's ID itself travels in the data pointer, not the address of a variable.
    LV2_Feature parentFeature { LV2_UI__parent, reinterpret_cast<void*> (host.window) };
    LV2_Feature resizeFeature { LV2_UI__resize, &resize };
    LV2_Feature idleFeature { LV2_UI__idleInterface, nullptr };
    // LV2 feature lists end with a null pointer.
    const LV2_Feature* features[] = { &mapFeature, &instanceFeature, &parentFeature, &resizeFeature, &idleFeature, nullptr };

    LV2UI_Widget widget = nullptr;
    LV2UI_Handle editor = descriptor->instantiate (
        descriptor,
        uri.c_str(),
        "",
        [] (LV2UI_Controller, uint32_t, uint32_t, uint32_t, const void*) {},
        nullptr,
        &widget,
        features);
    Picture picture;
    if (editor == nullptr)
        error = "the editor could not be opened";
    else
    {
        const auto* idle = descriptor->extension_data != nullptr ? static_cast<const LV2UI_Idle_Interface*> (descriptor->extension_data (LV2_UI__idleInterface)) : nullptr;
        // The host drives the editor's events; it paints within a moment, but
        // a busy machine takes longer, so wait until two readings agree.
        const auto runFor = [&] (std::chrono::milliseconds span)
        {
            const auto until = std::chrono::steady_clock::now() + span;
            while (std::chrono::steady_clock::now() < until)
            {
                if (idle != nullptr)
                    idle->idle (editor);
                // Waits until the server has handled the requests sent so far; False keeps queued
                // events.
                XSync (host.display, False);
                std::this_thread::sleep_for (std::chrono::milliseconds (5));
            }
        };
        runFor (std::chrono::milliseconds (1500));
        picture = grab (host);
        // At most 40 rounds of 250 ms, so about 10 seconds on top of the first 1.5. If no two
        // readings agree by then, the last one is returned without an error. An empty reading ends
        // the loop.
        for (int attempt = 0; attempt < 40 && ! picture.rgb.empty(); ++attempt)
        {
            runFor (std::chrono::milliseconds (250));
            auto again = grab (host);
            // Height needs no test of its own: equal pixel counts and equal widths mean equal
            // heights.
            const bool settled = again.rgb == picture.rgb && again.width == picture.width;
            picture = std::move (again);
            if (settled)
                break;
        }
        if (picture.rgb.empty())
            error = "could not read the editor's window from the display";
        // The editor goes first, while its parent window, the display connection and the module
        // holding its code are all still there.
        descriptor->cleanup (editor);
    }
    XDestroyWindow (host.display, host.window);
    XCloseDisplay (host.display);
    dlclose (module);
    return picture;
}
}
