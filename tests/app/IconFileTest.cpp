/*
 * Checks that PNG and icon bytes decode into an RgbaImage with the expected pixels, and that
 * malformed input is refused with the image left empty. Test data is built in memory by the
 * ImageFiles helpers, passed through PngRgba::Read or IconFile::Read, and flattened with
 * ImageBytes for whole-image comparison. Damaged files are altered copies of a valid one. The
 * engine heap's largest-block figure outlives a single test, so the allocation test measures
 * against its value at that moment.
 */
#include "app/IconFile.h"
#include "app/PngRgba.h"

#include "support/ImageFiles.h"
#include "support/PngHeader.h"

#include "core/MemoryManager.h"
#include "core/MemoryStream.h"
#include "core/OpenMode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
    using ImageFiles::Pixels;

    // Copies RowBytes times Height bytes in one run, so comparing the result with a pattern also
    // fails if rows carried padding or came bottom-up.
    std::vector<std::uint8_t> ImageBytes(const RgbaImage& image)
    {
        const std::uint8_t* pixels = image.Pixels();
        return std::vector<std::uint8_t>(pixels, pixels + image.RowBytes() * static_cast<std::uint32_t>(image.Height()));
    }

    bool ReadPng(const std::vector<std::uint8_t>& bytes, RgbaImage& image)
    {
        MemoryStream stream;
        return stream.Open(bytes.data(), bytes.size(), OpenMode::kRead) && PngRgba::Read(stream, image);
    }

    // Asks for a side of 16, so a 16 x 16 image comes back unscaled; tests that need another size
    // call IconFile::Read directly.
    bool ReadIcon(const std::vector<std::uint8_t>& bytes, RgbaImage& image)
    {
        return IconFile::Read(bytes.data(), bytes.size(), 16, image);
    }

    // Writes four bytes from at, lowest first, with no bounds check: the caller must keep at + 4
    // within the vector. 0x00100000 becomes 00 00 10 00, which a big-endian PNG reader takes as
    // 4096.
    void PutU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8)
            bytes[at++] = static_cast<std::uint8_t>(value >> shift);
    }
}

TEST(PngRgbaTest, ReadsTruecolourWithAlphaWhateverTheLayout)
{
    // Neither side is a multiple of 8, so the interlace passes differ in size and end in partial
    // blocks.
    const Pixels pattern = ImageFiles::Pattern(7, 5, 4);
    struct Case
    {
        bool interlaced;
        int bitDepth;
    };
    for (const Case& layout : {Case{false, 8}, Case{true, 8}, Case{false, 16}})
    {
        SCOPED_TRACE(std::to_string(layout.bitDepth) + (layout.interlaced ? " interlaced" : ""));
        RgbaImage image;
        ASSERT_TRUE(ReadPng(ImageFiles::Png(pattern, layout.interlaced, layout.bitDepth), image));
        EXPECT_EQ(image.Width(), 7);
        EXPECT_EQ(image.Height(), 5);
        // The 16-bit file must give the same bytes, so its samples have to be reduced to one byte
        // per channel.
        EXPECT_EQ(ImageBytes(image), pattern.bytes);
    }
}

TEST(PngRgbaTest, RefusesOtherColourTypesAndDamagedFiles)
{
    const std::vector<std::uint8_t> good = ImageFiles::Png(ImageFiles::Pattern(4, 4, 4));
    std::vector<std::uint8_t> badCrc = good;
    badCrc[30] ^= 0x01; // inside the header chunk's CRC
    std::vector<std::uint8_t> tooWide = good;
    PutU32(tooWide, 16, 0x00100000); // width, big-endian: 4096 is the limit
    std::vector<std::uint8_t> noSignature = good;
    noSignature[1] = 'X';
    // Cutting 20 bytes removes the 12-byte closing IEND chunk and the 8 bytes before it; the
    // signature-only case ends before the first chunk.
    const struct
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"truecolour without alpha", ImageFiles::Png(ImageFiles::Pattern(4, 4, 3))},
        {"truncated", std::vector<std::uint8_t>(good.begin(), good.end() - 20)},
        {"signature only", std::vector<std::uint8_t>(good.begin(), good.begin() + 8)},
        {"bad header checksum", badCrc},
        {"wider than the limit", tooWide},
        {"no signature", noSignature},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.name);
        RgbaImage image;
        EXPECT_FALSE(ReadPng(test.bytes, image));
        EXPECT_TRUE(image.IsEmpty());
    }
}

// The engine heap's largest block never shrinks, so a block for the whole
// declared image would show in it.
TEST(PngRgbaTest, RefusesAnImageLargerThanItsFileBeforeAllocating)
{
    const auto lying = WithPngSize(ImageFiles::Png(ImageFiles::Pattern(4, 4, 4)), RgbaImage::kMaxSide,
                                   RgbaImage::kMaxSide);
    // Earlier tests may have raised the largest block already, so the limit is that figure or 4
    // MiB, whichever is greater. It has to be taken before the read, or the read's own allocation
    // would raise it.
    const std::uint64_t ceiling = std::max<std::uint64_t>(MemoryManager::GetLargestBlock(), 4u << 20);
    RgbaImage image;
    EXPECT_FALSE(ReadPng(lying, image));
    EXPECT_LE(MemoryManager::GetLargestBlock(), ceiling);
}

TEST(IconFileTest, DecodesEachImageKind)
{
    const Pixels rgba = ImageFiles::Pattern(16, 16, 4);
    // All three hold the same 16 x 16 pixels at the size ReadIcon asks for, so no scaling can hide
    // a decoding difference.
    for (const auto& icon : {ImageFiles::Icon({ImageFiles::Bitmap32(rgba)}),
                             ImageFiles::Icon({ImageFiles::Bitmap32(rgba, false)}),
                             ImageFiles::Icon({ImageFiles::PngImage(rgba)})})
    {
        RgbaImage image;
        ASSERT_TRUE(ReadIcon(icon, image));
        EXPECT_EQ(ImageBytes(image), rgba.bytes);
    }
}

TEST(IconFileTest, PaletteImagesTakeTransparencyFromTheMask)
{
    // Row 0: red, green; row 1: blue, masked out.
    const auto icon = ImageFiles::Icon(
        {ImageFiles::Bitmap8(2, 2, {0xFF0000, 0x00FF00, 0x0000FF}, {0, 1, 2, 2}, {false, false, false, true})});
    RgbaImage image;
    ASSERT_TRUE(IconFile::Read(icon.data(), icon.size(), 2, image));
    // Four bytes per pixel in red, green, blue, alpha order. The palette's 0xFF0000 gives 255, 0,
    // 0, and the masked pixel keeps its blue with alpha 0.
    const std::vector<std::uint8_t> expected = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 0, 0, 255, 0};
    EXPECT_EQ(ImageBytes(image), expected);
}

TEST(IconFileTest, ZeroAlphaInThirtyTwoBitsFallsBackToTheMask)
{
    Pixels rgba = ImageFiles::Pattern(2, 1, 4);
    // Bytes 3 and 7 are the alphas of the two pixels. With both zero the alpha channel is taken as
    // unused, so the mask decides and both pixels come out opaque.
    rgba.bytes[3] = rgba.bytes[7] = 0;
    const auto icon = ImageFiles::Icon({ImageFiles::Bitmap32(rgba)});
    RgbaImage image;
    ASSERT_TRUE(IconFile::Read(icon.data(), icon.size(), 2, image));
    EXPECT_EQ(image.Pixel(0, 0)[3], 255);
    EXPECT_EQ(image.Pixel(1, 0)[3], 255);
}

TEST(IconFileTest, PicksTheNearestSizeAndScalesToIt)
{
    Pixels small = ImageFiles::Pattern(16, 16, 4);
    Pixels large = ImageFiles::Pattern(32, 32, 4);
    // A flat fill makes the large image recognisable: it is first in the directory, so taking the
    // first entry instead of the nearest size would return 0x40 bytes.
    std::fill(large.bytes.begin(), large.bytes.end(), 0x40);
    RgbaImage image;
    const auto both = ImageFiles::Icon({ImageFiles::Bitmap32(large), ImageFiles::Bitmap32(small)});
    ASSERT_TRUE(ReadIcon(both, image));
    EXPECT_EQ(ImageBytes(image), small.bytes);

    // Only a 32 x 32 image: every second pixel of every second row remains.
    const auto onlyLarge = ImageFiles::Icon({ImageFiles::PngImage(ImageFiles::Pattern(32, 32, 4))});
    ASSERT_TRUE(ReadIcon(onlyLarge, image));
    ASSERT_EQ(image.Width(), 16);
    ASSERT_EQ(image.Height(), 16);
    const Pixels source = ImageFiles::Pattern(32, 32, 4);
    // Halving maps target pixel (3, 5) to source (6, 10), which starts at byte (10 * 32 + 6) * 4 =
    // 1304.
    EXPECT_EQ(0, std::memcmp(image.Pixel(3, 5), source.bytes.data() + (10 * 32 + 6) * 4, 4));
}

TEST(IconFileTest, RefusesDirectoriesAndBitmapsThatLeaveTheFile)
{
    const auto good = ImageFiles::Icon({ImageFiles::Bitmap32(ImageFiles::Pattern(16, 16, 4))});
    // A 6-byte file header is followed by one 16-byte directory entry, so the only image starts at
    // 6 + 16 = 22.
    const std::size_t entry = 6;
    const std::size_t bitmap = 22;
    const struct
    {
        const char* name;
        std::size_t at;
        std::uint32_t value;
        // Number of bytes of value to write, lowest first. With 2, 0x00010002 stores just 02 00
        // and leaves the entry count that follows alone.
        int width;
    } cases[] = {
        {"cursor file type", 2, 0x00010002, 2},
        {"more entries than bytes", 4, 0x0100, 2},
        {"no entries", 4, 0, 2},
        {"image offset past the end", entry + 12, 0x7FFFFFFF, 4},
        {"image size past the end", entry + 8, 0xFFFFFFF0, 4},
        {"bitmap header larger than the image", bitmap, 0x1000, 4},
        {"negative height", bitmap + 8, 0xFFFFFFE0, 4},
        {"height beyond the limit", bitmap + 8, 0x7FFFFFFE, 4},
        {"width beyond the limit", bitmap + 4, 0x7FFFFFFF, 4},
        {"compressed bitmap", bitmap + 16, 1, 4},
        {"unknown bit count", bitmap + 14, 7, 2},
        {"palette larger than its bits allow", bitmap + 32, 300, 4},
        {"rows past the end", bitmap + 4, 64, 4},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.name);
        // A fresh copy keeps one case's damage out of the next.
        std::vector<std::uint8_t> bytes = good;
        for (int index = 0; index < test.width; ++index)
            bytes[test.at + static_cast<std::size_t>(index)] = static_cast<std::uint8_t>(test.value >> (8 * index));
        RgbaImage image;
        EXPECT_FALSE(ReadIcon(bytes, image));
        EXPECT_TRUE(image.IsEmpty());
    }
    RgbaImage image;
    // Prefixes of 0, 37, 74 and more bytes end before the directory, inside the bitmap header and
    // among the pixels; the length is printed on failure.
    for (std::size_t length = 0; length < good.size(); length += 37)
        EXPECT_FALSE(IconFile::Read(good.data(), length, 16, image)) << length;
}
