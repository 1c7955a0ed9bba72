#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Image files made by the tests, byte by byte or with the libraries'
// encoders. Pixels are RGBA rows, top row first.
using Bytes = std::vector<std::uint8_t>;

struct TestPicture
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    Bytes rgba;

    // A picture whose every texel differs from its neighbours.
    static TestPicture Pattern(std::uint32_t width, std::uint32_t height, bool opaque);
    const std::uint8_t* At(std::uint32_t x, std::uint32_t y) const { return &rgba[(std::size_t{y} * width + x) * 4]; }
};

// 24- or 32-bit uncompressed TGA, bottom row first unless the descriptor
// says otherwise.
Bytes MakeTga(const TestPicture& picture, std::uint32_t bits, std::uint8_t descriptor = 0, std::uint8_t imageType = 2);
// 24-bit BMP; a negative height field when topDown.
Bytes MakeBmp24(const TestPicture& picture, bool topDown);
// 8-bit palettised BMP: palette entries are B, G, R, reserved.
Bytes MakeBmp8(std::uint32_t width, std::uint32_t height, const std::vector<std::uint32_t>& paletteBgr,
               const Bytes& indices, std::uint32_t coloursUsed);

struct DdsDescription
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t depth = 0;
    std::uint32_t mipCount = 0;
    std::uint32_t caps2 = 0;
    std::uint32_t pixelFlags = 0;
    std::string fourCC;
    std::uint32_t bits = 0;
    std::uint32_t redMask = 0;
    std::uint32_t alphaMask = 0;
};
constexpr std::uint32_t kDdsRgb = 0x40;
constexpr std::uint32_t kDdsAlphaPixels = 0x1;
constexpr std::uint32_t kDdsFourCC = 0x4;
constexpr std::uint32_t kDdsAlpha = 0x2;
constexpr std::uint32_t kDdsCube = 0xFE00;
constexpr std::uint32_t kDdsVolume = 0x200000;
// "DDS ", the header and the data as given.
Bytes MakeDds(const DdsDescription& description, const Bytes& data);
// A 32-bit RGBA (red mask 0xFF) or BGRA DDS of the picture, one level.
Bytes MakeDds32(const TestPicture& picture, bool redFirst);
// A plain picture of 32-bit texels, red first.
DdsDescription Rgba32Dds(std::uint32_t width, std::uint32_t height);

// PNG through libpng: colour type and bit depth as libpng names them; rows
// hold the samples as they go into the file.
Bytes EncodePng(std::uint32_t width, std::uint32_t height, int colourType, int bitDepth,
                const std::vector<Bytes>& rows, const Bytes& transparency = {});
Bytes EncodePngRgba(const TestPicture& picture);

// Baseline with libjpeg's standard tables, baseline with tables fitted to
// the picture (the smallest sequential Huffman-coded files), progressive,
// or sequential with arithmetic coding.
enum class JpegCoding
{
    Standard,
    Optimised,
    Progressive,
    Arithmetic,
};
// JPEG through libjpeg at the best quality: 3 components RGB or 1 grey.
Bytes EncodeJpeg(std::uint32_t width, std::uint32_t height, int components, const Bytes& samples,
                 JpegCoding coding = JpegCoding::Standard);
// The file with the size in its frame header changed, the data left as it is.
Bytes WithJpegSize(Bytes jpeg, std::uint32_t width, std::uint32_t height);
