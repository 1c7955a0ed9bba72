/*
 * Builds image files in memory: TGA, BMP and DDS are laid out by hand at fixed header offsets,
 * while PNG and JPEG go through libpng and libjpeg. The picture-based writers take RGBA texels,
 * top row first, and reorder channels or rows where the format needs it. Hand-made headers start
 * as zero-filled bytes, so fields that are not written stay zero. Explicit sizes, flags and counts
 * go in unchecked, so a header can disagree with its data.
 */
#include "support/ImageFiles.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

namespace
{
// Stores the low byte first on any host, so 0x1234 becomes 34 12; higher bits are dropped. Both
// bytes must already exist, as nothing here grows the vector.
void Put16(Bytes& bytes, std::size_t offset, std::uint32_t value)
{
    bytes[offset] = static_cast<std::uint8_t>(value);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

void Put32(Bytes& bytes, std::size_t offset, std::uint32_t value)
{
    Put16(bytes, offset, value & 0xFFFF);
    Put16(bytes, offset + 2, value >> 16);
}

// Called by libpng for each piece of output. The io pointer is the vector that EncodePng registers
// with png_set_write_fn, so that vector must live until writing ends.
void AppendToBytes(png_structp png, png_bytep data, std::size_t length)
{
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
} // namespace

TestPicture TestPicture::Pattern(std::uint32_t width, std::uint32_t height, bool opaque)
{
    TestPicture picture{width, height, Bytes(std::size_t{width} * height * 4)};
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
        {
            std::uint8_t* texel = &picture.rgba[(std::size_t{y} * width + x) * 4];
            // The sums wrap at 256, so larger pictures repeat values but stay predictable. Texel
            // (2, 1) gets red 74 + 11 = 85, green 60, blue 113 and, unless opaque, alpha 20. One
            // step sideways changes red by 37 and one step down by 11, so shifted or flipped rows
            // show up.
            texel[0] = static_cast<std::uint8_t>(x * 37 + y * 11);
            texel[1] = static_cast<std::uint8_t>(y * 53 + 7);
            texel[2] = static_cast<std::uint8_t>(x * 5 + y * 3 + 100);
            texel[3] = opaque ? 0xFF : static_cast<std::uint8_t>(x + y * 17 + 1);
        }
    return picture;
}

// The descriptor and image type only land in the header; the order of the texels below does not
// depend on them.
Bytes MakeTga(const TestPicture& picture, std::uint32_t bits, std::uint8_t descriptor, std::uint8_t imageType)
{
    Bytes bytes(18);
    bytes[2] = imageType;
    Put16(bytes, 12, picture.width);
    Put16(bytes, 14, picture.height);
    bytes[16] = static_cast<std::uint8_t>(bits);
    bytes[17] = descriptor;
    for (std::uint32_t row = 0; row < picture.height; ++row)
        for (std::uint32_t x = 0; x < picture.width; ++x)
        {
            // File row 0 is the picture's last row: with height 4 it reads y = 3. Channels go out
            // as blue, green, red, with alpha only at 32 bits.
            const std::uint8_t* texel = picture.At(x, picture.height - 1 - row);
            bytes.insert(bytes.end(), {texel[2], texel[1], texel[0]});
            if (bits == 32)
                bytes.push_back(texel[3]);
        }
    return bytes;
}

Bytes MakeBmp24(const TestPicture& picture, bool topDown)
{
    // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15, which rounds up to
    // 16. The padding keeps the zero it was created with.
    const std::size_t stride = (std::size_t{picture.width} * 3 + 3) & ~std::size_t{3};
    Bytes bytes(54 + stride * picture.height);
    bytes[0] = 'B';
    bytes[1] = 'M';
    Put32(bytes, 2, static_cast<std::uint32_t>(bytes.size()));
    Put32(bytes, 10, 54);
    Put32(bytes, 14, 40);
    Put32(bytes, 18, picture.width);
    // A top-down BMP stores its height negated in two's complement, so 2 becomes 0xFFFFFFFE. The
    // row order below has to match this sign.
    Put32(bytes, 22, topDown ? static_cast<std::uint32_t>(-static_cast<std::int32_t>(picture.height)) : picture.height);
    Put16(bytes, 26, 1);
    Put16(bytes, 28, 24);
    for (std::uint32_t row = 0; row < picture.height; ++row)
    {
        const std::uint32_t y = topDown ? row : picture.height - 1 - row;
        for (std::uint32_t x = 0; x < picture.width; ++x)
        {
            const std::uint8_t* texel = picture.At(x, y);
            std::uint8_t* target = &bytes[54 + stride * row + std::size_t{x} * 3];
            target[0] = texel[2];
            target[1] = texel[1];
            target[2] = texel[0];
        }
    }
    return bytes;
}

// The indices come top row first and must cover width x height. coloursUsed goes only into the
// header, while the pixel offset follows the real palette size (256 entries give 54 + 1024 =
// 1078), so the two may differ on purpose or not.
Bytes MakeBmp8(std::uint32_t width, std::uint32_t height, const std::vector<std::uint32_t>& paletteBgr,
               const Bytes& indices, std::uint32_t coloursUsed)
{
    const std::size_t stride = (std::size_t{width} + 3) & ~std::size_t{3};
    const std::size_t pixelOffset = 54 + paletteBgr.size() * 4;
    Bytes bytes(pixelOffset + stride * height);
    bytes[0] = 'B';
    bytes[1] = 'M';
    Put32(bytes, 10, static_cast<std::uint32_t>(pixelOffset));
    Put32(bytes, 14, 40);
    Put32(bytes, 18, width);
    Put32(bytes, 22, height);
    Put16(bytes, 26, 1);
    Put16(bytes, 28, 8);
    Put32(bytes, 46, coloursUsed);
    for (std::size_t i = 0; i < paletteBgr.size(); ++i)
        Put32(bytes, 54 + i * 4, paletteBgr[i]);
    for (std::uint32_t row = 0; row < height; ++row)
        for (std::uint32_t x = 0; x < width; ++x)
            bytes[pixelOffset + stride * row + x] = indices[std::size_t{height - 1 - row} * width + x];
    return bytes;
}

Bytes MakeDds(const DdsDescription& description, const Bytes& data)
{
    Bytes bytes(128);
    std::memcpy(bytes.data(), "DDS ", 4);
    Put32(bytes, 4, 124);
    Put32(bytes, 8, 0x1007);
    Put32(bytes, 12, description.height);
    Put32(bytes, 16, description.width);
    Put32(bytes, 24, description.depth);
    Put32(bytes, 28, description.mipCount);
    Put32(bytes, 76, 32);
    Put32(bytes, 80, description.pixelFlags);
    // Any other length leaves the four bytes zero, which is how uncompressed descriptions pass
    // through.
    if (description.fourCC.size() == 4)
        std::memcpy(&bytes[84], description.fourCC.data(), 4);
    Put32(bytes, 88, description.bits);
    Put32(bytes, 92, description.redMask);
    Put32(bytes, 104, description.alphaMask);
    Put32(bytes, 108, 0x1000);
    Put32(bytes, 112, description.caps2);
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

DdsDescription Rgba32Dds(std::uint32_t width, std::uint32_t height)
{
    DdsDescription description;
    description.width = width;
    description.height = height;
    description.pixelFlags = kDdsRgb | kDdsAlphaPixels;
    description.bits = 32;
    description.redMask = 0xFF;
    return description;
}

Bytes MakeDds32(const TestPicture& picture, bool redFirst)
{
    DdsDescription description = Rgba32Dds(picture.width, picture.height);
    description.redMask = redFirst ? 0xFF : 0xFF0000;
    description.alphaMask = 0xFF000000;
    Bytes data = picture.rgba;
    // Swapping bytes 0 and 2 turns RGBA into BGRA. Read as a little-endian word, red then sits in
    // bits 16 to 23, which is what the mask 0xFF0000 names.
    if (!redFirst)
        for (std::size_t i = 0; i < data.size(); i += 4)
            std::swap(data[i], data[i + 2]);
    return MakeDds(description, data);
}

// There should be height rows, each long enough for the width, colour type and depth: libpng gets
// a bare pointer and cannot see where a row ends.
Bytes EncodePng(std::uint32_t width, std::uint32_t height, int colourType, int bitDepth,
                const std::vector<Bytes>& rows, const Bytes& transparency)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // With no error handler given, libpng reports a failure by jumping back here. Both structures
    // are then freed and the caller gets empty bytes.
    if (setjmp(png_jmpbuf(png)) != 0)
    {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, AppendToBytes, nullptr);
    png_set_IHDR(png, info, width, height, bitDepth, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (colourType == PNG_COLOR_TYPE_PALETTE)
    {
        // Index i has the colour (i, 255 - i, i / 2), so index 10 decodes to (10, 245, 5).
        std::vector<png_color> palette(256);
        for (int i = 0; i < 256; ++i)
            palette[static_cast<std::size_t>(i)] = {static_cast<png_byte>(i), static_cast<png_byte>(255 - i),
                                                    static_cast<png_byte>(i / 2)};
        png_set_PLTE(png, info, palette.data(), 256);
    }
    if (!transparency.empty())
    {
        // For a palette, transparency holds one alpha per index, starting at 0. Otherwise its
        // first two bytes are a big-endian grey key, so it needs at least two: 01 02 means grey
        // 258.
        if (colourType == PNG_COLOR_TYPE_PALETTE)
            png_set_tRNS(png, info, transparency.data(), static_cast<int>(transparency.size()), nullptr);
        else
        {
            png_color_16 key{};
            key.gray = static_cast<png_uint_16>((transparency[0] << 8) | transparency[1]);
            png_set_tRNS(png, info, nullptr, 0, &key);
        }
    }
    png_write_info(png, info);
    for (const Bytes& row : rows)
        png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

Bytes EncodePngRgba(const TestPicture& picture)
{
    std::vector<Bytes> rows;
    for (std::uint32_t y = 0; y < picture.height; ++y)
        rows.emplace_back(picture.At(0, y), picture.At(0, y) + std::size_t{picture.width} * 4);
    return EncodePng(picture.width, picture.height, PNG_COLOR_TYPE_RGBA, 8, rows);
}

Bytes EncodeJpeg(std::uint32_t width, std::uint32_t height, int components, const Bytes& samples, JpegCoding coding)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The error manager must be in place before the compressor is created. The standard one ends
    // the process on a fatal error, so there is no failure return.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on the input colour space and overwrite the coding options, so the
    // colour space is set before this call and the options after it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    info.optimize_coding = coding == JpegCoding::Optimised ? TRUE : FALSE;
    if (coding == JpegCoding::Progressive)
        jpeg_simple_progression(&info);
    info.arith_code = coding == JpegCoding::Arithmetic ? TRUE : FALSE;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < height)
    {
        auto* row = const_cast<JSAMPLE*>(&samples[std::size_t{info.next_scanline} * width * components]);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // libjpeg allocated this buffer because it was given a null one, so it is copied and then
    // freed here.
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

Bytes WithJpegSize(Bytes jpeg, std::uint32_t width, std::uint32_t height)
{
    // Markers after the start of image each give their length; a frame
    // header (SOF0 to SOF15 but for DHT, JPG and DAC among them) holds
    // precision, height and width.
    std::size_t at = 2;
    // Nine bytes cover the marker, length, precision, height and width, so the writes below stay
    // inside the file.
    while (at + 9 <= jpeg.size() && jpeg[at] == 0xFF)
    {
        const std::uint8_t marker = jpeg[at + 1];
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
        {
            jpeg[at + 5] = static_cast<std::uint8_t>(height >> 8);
            jpeg[at + 6] = static_cast<std::uint8_t>(height);
            jpeg[at + 7] = static_cast<std::uint8_t>(width >> 8);
            jpeg[at + 8] = static_cast<std::uint8_t>(width);
            return jpeg;
        }
        // The length counts its own two bytes but not the marker's, hence the extra 2: a segment
        // of length 16 at offset 2 leads to offset 20.
        at += 2 + ((std::size_t{jpeg[at + 2]} << 8) | jpeg[at + 3]);
    }
    // No frame header was found, so the result is empty rather than an unchanged file.
    return {};
}
