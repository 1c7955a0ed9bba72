/*
 * Encodes a block of 8-bit RGBA pixels as a PNG through libpng, turning the row order over on the
 * way. WriteBottomUp checks its arguments, owns the file from open to close and reports a failed
 * open or write; WriteRows runs libpng in between and frees its structs on success and on error.
 */
#include "FramePng.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace
{
    // libpng leaves by longjmp on an error: nothing between here and the
    // setjmp may need a destructor.
    bool WriteRows(std::FILE* file, const std::uint8_t* pixels, std::int32_t width, std::int32_t height)
    {
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        if (png == nullptr)
            return false;
        png_infop info = png_create_info_struct(png);
        // A libpng error jumps back here with a non-zero value. Neither pointer changes after the
        // setjmp, so both still hold what must be freed.
        if (info == nullptr || setjmp(png_jmpbuf(png)) != 0)
        {
            png_destroy_write_struct(&png, &info);
            return false;
        }
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                     PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
        // With width 2 and height 3 a row has 8 bytes and the offsets go 16, 8, 0.
        for (std::int32_t row = height - 1; row >= 0; --row)
            png_write_row(png, pixels + static_cast<std::size_t>(row) * rowBytes);
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        return true;
    }
}

namespace FramePng
{
    bool WriteBottomUp(const char* path, const std::uint8_t* pixels, std::int32_t width, std::int32_t height)
    {
        if (pixels == nullptr || width <= 0 || height <= 0)
            return false;
        std::FILE* file = std::fopen(path, "wb");
        if (file == nullptr)
        {
            std::fprintf(stderr, "dal-demo: cannot open %s: %s\n", path, std::strerror(errno));
            return false;
        }
        const bool written = WriteRows(file, pixels, width, height);
        // Closed even after a failed write; buffered bytes may reach the disk only now, so fclose
        // can fail too.
        const bool closed = std::fclose(file) == 0;
        if (!written || !closed)
            std::fprintf(stderr, "dal-demo: could not write %s\n", path);
        return written && closed;
    }
}
