#include "PngWriter.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace artwork
{
namespace
{
    void onPngError (png_structp png, png_const_charp message)
    {
        auto* reason = static_cast<std::string*> (png_get_error_ptr (png));
        *reason = message;
        png_longjmp (png, 1);
    }

    void onPngWarning (png_structp, png_const_charp) {}

    // libpng reports errors by longjmp, so this part holds no C++ objects
    // with destructors between setjmp and the calls that may jump.
    bool encode (std::FILE* file, const Picture& picture, const std::vector<png_bytep>& rows, std::string& reason)
    {
        png_structp png = png_create_write_struct (PNG_LIBPNG_VER_STRING, &reason, onPngError, onPngWarning);
        if (png == nullptr)
        {
            reason = "cannot start libpng";
            return false;
        }
        png_infop info = png_create_info_struct (png);
        if (info == nullptr || setjmp (png_jmpbuf (png)))
        {
            png_destroy_write_struct (&png, &info);
            return false;
        }
        png_init_io (png, file);
        png_set_IHDR (png,
                      info,
                      static_cast<png_uint_32> (picture.width),
                      static_cast<png_uint_32> (picture.height),
                      8,
                      picture.channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                      PNG_INTERLACE_NONE,
                      PNG_COMPRESSION_TYPE_DEFAULT,
                      PNG_FILTER_TYPE_DEFAULT);
        // The editor undoes the filters every time it opens: Sub and Up undo
        // at memory speed, while Paeth and Average, which libpng would also
        // pick, chain every pixel to the one before it. At the highest level
        // the two alone come out smaller than the adaptive default.
        png_set_filter (png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB | PNG_FILTER_UP);
        png_set_compression_level (png, 9);
        // All the data in one IDAT chunk, which the editor inflates where it lies.
        png_set_compression_buffer_size (png, 1u << 24);
        png_write_info (png, info);
        png_write_image (png, const_cast<png_bytepp> (rows.data()));
        png_write_end (png, nullptr);
        png_destroy_write_struct (&png, &info);
        return true;
    }
}

std::string writePng (const std::string& path, const Picture& picture)
{
    std::FILE* file = std::fopen (path.c_str(), "wb");
    if (file == nullptr)
        return std::strerror (errno);

    std::vector<png_bytep> rows;
    const auto stride = static_cast<size_t> (picture.width * picture.channels);
    for (int y = 0; y < picture.height; ++y)
        rows.push_back (const_cast<png_bytep> (picture.bytes.data() + static_cast<size_t> (y) * stride));

    std::string reason;
    const bool encoded = encode (file, picture, rows, reason);
    const bool closed = std::fclose (file) == 0;
    if (! encoded)
        return reason.empty() ? "cannot encode PNG" : reason;
    if (! closed)
        return std::strerror (errno);
    return {};
}
}
