/*
 * Builds PNG and icon files in memory so that tests know exactly which pixels a loader should
 * return. Pattern makes the pixels, Png encodes them through libpng, and the Bitmap32, Bitmap8 and
 * PngImage functions make single icon images that Icon joins into one file. Pixels come in with
 * the top row first, while the bitmap forms are stored bottom row first, as the format wants.
 */
#include "support/ImageFiles.h"

#include <png.h>

namespace
{
    // libpng calls this repeatedly with pieces of the file. The pointer it hands back is the
    // vector given to png_set_write_fn.
    void Append(png_structp png, png_bytep data, png_size_t length)
    {
        auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
        out->insert(out->end(), data, data + length);
    }

    // There is nothing to flush, but libpng needs a function here: given null, it would fall back
    // to its own, which treats the vector as a FILE.
    void Flush(png_structp) {}

    // Low byte first, as bitmap and icon files want it. It overwrites bytes in place, so the
    // vector must already reach to at + 1.
    void Put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value)
    {
        out[at] = static_cast<std::uint8_t>(value);
        out[at + 1] = static_cast<std::uint8_t>(value >> 8);
    }

    void Put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value)
    {
        Put16(out, at, value & 0xFFFF);
        Put16(out, at + 2, value >> 16);
    }

    std::vector<std::uint8_t> BitmapHeader(int width, int height, int bitCount, std::uint32_t coloursUsed)
    {
        std::vector<std::uint8_t> header(40, 0);
        Put32(header, 0, 40);
        Put32(header, 4, static_cast<std::uint32_t>(width));
        // An icon bitmap counts its colour rows and its mask rows together, so a 16 pixel high
        // image states 32.
        Put32(header, 8, static_cast<std::uint32_t>(height * 2));
        Put16(header, 12, 1);
        Put16(header, 14, static_cast<std::uint32_t>(bitCount));
        Put32(header, 32, coloursUsed);
        return header;
    }

    std::size_t Stride(int width, int bitCount)
    {
        // Rounds a row up to whole groups of four bytes: 5 pixels at 8 bits are 40 bits, (40 + 31)
        // / 32 = 2 groups, so 8 bytes.
        return (static_cast<std::size_t>(width) * static_cast<std::size_t>(bitCount) + 31) / 32 * 4;
    }

    // Writes one bit per pixel, the leftmost in the highest bit: x = 10 sets 0x20 in byte 1. A set
    // bit means transparent, and an empty list masks nothing.
    void AppendMask(std::vector<std::uint8_t>& data, int width, int height, const std::vector<bool>& masked)
    {
        for (int y = height - 1; y >= 0; --y)
        {
            std::vector<std::uint8_t> row(Stride(width, 1), 0);
            for (int x = 0; x < width; ++x)
                if (!masked.empty() && masked[static_cast<std::size_t>(y * width + x)])
                    row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            data.insert(data.end(), row.begin(), row.end());
        }
    }
}

ImageFiles::Pixels ImageFiles::Pattern(int width, int height, int channels)
{
    Pixels pixels{width, height, channels, {}};
    // Neighbouring bytes differ, so swapped channels or shifted pixels show up. Values wrap at
    // 256: index 9 gives 17 + 261 = 278, stored as 22.
    for (int index = 0; index < width * height * channels; ++index)
        pixels.bytes.push_back(static_cast<std::uint8_t>(17 + index * 29));
    return pixels;
}

std::vector<std::uint8_t> ImageFiles::Png(const Pixels& pixels, bool interlaced, int bitDepth)
{
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, Append, Flush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(pixels.width), static_cast<png_uint_32>(pixels.height),
                 bitDepth, pixels.channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const std::size_t rowValues = static_cast<std::size_t>(pixels.width * pixels.channels);
    std::vector<std::vector<std::uint8_t>> rows;
    for (int y = 0; y < pixels.height; ++y)
    {
        const std::uint8_t* source = pixels.bytes.data() + static_cast<std::size_t>(y) * rowValues;
        std::vector<std::uint8_t> row;
        for (std::size_t value = 0; value < rowValues; ++value)
        {
            row.push_back(source[value]);
            // Doubling the byte turns 0x2E into 0x2E2E, the same share of the full range. Both
            // halves are equal, so byte order does not matter.
            if (bitDepth == 16)
                row.push_back(source[value]);
        }
        rows.push_back(row);
    }
    // Collected after the last row is in place, since the pointers lead into the row vectors.
    std::vector<png_bytep> pointers;
    for (auto& row : rows)
        pointers.push_back(row.data());
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Stores the pixels as blue, green, red, alpha. Without the mask the header still states the
// doubled height.
ImageFiles::IconImage ImageFiles::Bitmap32(const Pixels& rgba, bool withMask)
{
    IconImage image{rgba.width, rgba.height, 32, BitmapHeader(rgba.width, rgba.height, 32, 0)};
    for (int y = rgba.height - 1; y >= 0; --y)
        for (int x = 0; x < rgba.width; ++x)
        {
            const std::uint8_t* pixel = rgba.bytes.data() + static_cast<std::size_t>((y * rgba.width + x) * 4);
            image.data.insert(image.data.end(), {pixel[2], pixel[1], pixel[0], pixel[3]});
        }
    if (withMask)
        AppendMask(image.data, rgba.width, rgba.height, {});
    return image;
}

ImageFiles::IconImage ImageFiles::Bitmap8(int width, int height, const std::vector<std::uint32_t>& paletteRgb,
                                          const std::vector<std::uint8_t>& indices, const std::vector<bool>& masked)
{
    IconImage image{width, height, 8, BitmapHeader(width, height, 8, static_cast<std::uint32_t>(paletteRgb.size()))};
    // Palette colours are given as 0xRRGGBB and stored as blue, green, red and a zero byte.
    for (const std::uint32_t rgb : paletteRgb)
        image.data.insert(image.data.end(), {static_cast<std::uint8_t>(rgb), static_cast<std::uint8_t>(rgb >> 8),
                                             static_cast<std::uint8_t>(rgb >> 16), 0});
    for (int y = height - 1; y >= 0; --y)
    {
        std::vector<std::uint8_t> row(Stride(width, 8), 0);
        for (int x = 0; x < width; ++x)
            row[static_cast<std::size_t>(x)] = indices[static_cast<std::size_t>(y * width + x)];
        image.data.insert(image.data.end(), row.begin(), row.end());
    }
    AppendMask(image.data, width, height, masked);
    return image;
}

// The PNG goes in whole, without a bitmap header or mask.
ImageFiles::IconImage ImageFiles::PngImage(const Pixels& rgba)
{
    return IconImage{rgba.width, rgba.height, 32, Png(rgba)};
}

std::vector<std::uint8_t> ImageFiles::Icon(const std::vector<IconImage>& images)
{
    // Reserves the 6 byte header and 16 bytes per image first, so with two images the data starts
    // at 38.
    std::vector<std::uint8_t> out(6 + 16 * images.size(), 0);
    Put16(out, 2, 1);
    Put16(out, 4, static_cast<std::uint32_t>(images.size()));
    for (std::size_t index = 0; index < images.size(); ++index)
    {
        const IconImage& image = images[index];
        const std::size_t entry = 6 + 16 * index;
        // The size fields are single bytes. A width of 256 becomes 0, which is how the format
        // writes it.
        out[entry] = static_cast<std::uint8_t>(image.width);
        out[entry + 1] = static_cast<std::uint8_t>(image.height);
        Put16(out, entry + 4, 1);
        Put16(out, entry + 6, static_cast<std::uint32_t>(image.bitCount));
        Put32(out, entry + 8, static_cast<std::uint32_t>(image.data.size()));
        // The image starts where the file ends at this moment, so the offset must be taken before
        // the data is appended.
        Put32(out, entry + 12, static_cast<std::uint32_t>(out.size()));
        out.insert(out.end(), image.data.begin(), image.data.end());
    }
    return out;
}
