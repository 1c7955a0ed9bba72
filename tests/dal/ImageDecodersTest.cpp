/*
 * Feeds picture files built in memory to the TGA, BMP, DDS, PNG and JPEG decoders and compares the
 * texels, or expects a refusal. Helpers write a valid file from a known picture; tests of bad
 * input then overwrite header bytes, cut the file short or damage its data. The decoders share one
 * signature, so most tests walk a table of cases. The tests on oversized pictures also watch the
 * engine heap's largest block, to show that a refusal came before memory was taken for the
 * picture.
 */
#include "core/MemoryManager.h"
#include "dal/DAL_BmpImage.h"
#include "dal/DAL_DdsHeader.h"
#include "dal/DAL_DdsImage.h"
#include "dal/DAL_JpegImage.h"
#include "dal/DAL_PngImage.h"
#include "dal/DAL_TgaImage.h"
#include "support/ImageFiles.h"
#include "support/PngHeader.h"

#include <png.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace
{
using Decoder = bool (*)(const std::uint8_t*, std::size_t, DAL_Pixels&);

::testing::AssertionResult SameTexels(const DAL_Pixels& texels, const TestPicture& picture)
{
    // A null buffer and a wrong size are ruled out before the loop, which indexes the decoded
    // bytes by the picture's own length.
    if (texels.Data() == nullptr)
        return ::testing::AssertionFailure() << "nothing decoded";
    if (texels.Width() != picture.width || texels.Height() != picture.height)
        return ::testing::AssertionFailure() << texels.Width() << "x" << texels.Height();
    // Stops at the first byte that differs. The casts to int print numbers where a byte would
    // print as a character.
    for (std::size_t i = 0; i < picture.rgba.size(); ++i)
        if (texels.Data()[i] != picture.rgba[i])
            return ::testing::AssertionFailure() << "byte " << i << ": " << int(texels.Data()[i]) << " vs "
                                                 << int(picture.rgba[i]);
    return ::testing::AssertionSuccess();
}

// For tests that ask just whether a file is accepted; the texels are thrown away.
bool Decodes(Decoder decode, const Bytes& file)
{
    DAL_Pixels texels;
    return decode(file.data(), file.size(), texels);
}

// Noise hardly compresses, so a JPEG made from it carries plenty of coded data to cut or damage.
// The fixed seed gives the same samples on each run.
Bytes NoisySamples(std::size_t count)
{
    Bytes samples(count);
    std::uint32_t state = 12345;
    for (std::uint8_t& sample : samples)
    {
        // Unsigned arithmetic wraps at 32 bits by definition. The sample is taken from bits 16 to
        // 23 because the low bits of such a generator repeat after a short period.
        state = state * 1103515245u + 12345u;
        sample = static_cast<std::uint8_t>(state >> 16);
    }
    return samples;
}

// Gives the expected result for formats that store no alpha: the decoder fills in 255. The picture
// is taken by value, so the caller's stays unchanged.
TestPicture Opaque(TestPicture picture)
{
    for (std::size_t i = 3; i < picture.rgba.size(); i += 4)
        picture.rgba[i] = 0xFF;
    return picture;
}
} // namespace

TEST(ImageDecodersTest, EachFormatGivesBackTheTexelsWritten)
{
    // Seven texels of 3 bytes make 21, which is not a multiple of 4, so the 24-bit BMP rows need
    // padding. Width and height differ, so swapping them would show.
    const TestPicture picture = TestPicture::Pattern(7, 5, false);
    const TestPicture opaque = Opaque(picture);
    struct Case
    {
        const char* name;
        Decoder decode;
        Bytes file;
        // Refers to one of the two pictures above, which outlive the table.
        const TestPicture& expected;
    };
    const Case cases[] = {
        {"tga32", DecodeTGA, MakeTga(picture, 32), picture},
        {"tga24", DecodeTGA, MakeTga(picture, 24), opaque},
        {"bmp bottom-up", DecodeBMP, MakeBmp24(picture, false), opaque},
        {"bmp top-down", DecodeBMP, MakeBmp24(picture, true), opaque},
        {"png rgba", DecodePNG, EncodePngRgba(picture), picture},
        {"dds rgba", DecodeDDS, MakeDds32(picture, true), picture},
        {"dds bgra", DecodeDDS, MakeDds32(picture, false), picture},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        DAL_Pixels texels;
        // Stops here on failure, since there would be no texels to compare.
        ASSERT_TRUE(test.decode(test.file.data(), test.file.size(), texels));
        EXPECT_TRUE(SameTexels(texels, test.expected));
    }
}

TEST(ImageDecodersTest, RefusesTheVariantsItDoesNotRead)
{
    const TestPicture picture = TestPicture::Pattern(4, 3, true);
    // The last argument is the TGA image type; type 10 is run-length encoded true colour.
    Bytes rle = MakeTga(picture, 24, 0, 10);
    Bytes sixteenBit = MakeTga(picture, 24);
    // Byte 16 of a TGA header holds the bits per pixel. The rest of the file stays as written for
    // 24 bits.
    sixteenBit[16] = 16;
    Bytes fourBitBmp = MakeBmp24(picture, false);
    // A BMP has a 14-byte file header before its info header, which puts the bits per pixel at
    // byte 28 and the compression at byte 30. The compression value 1 set below means 8-bit
    // run-length coding.
    fourBitBmp[28] = 4;
    Bytes rleBmp = MakeBmp24(picture, false);
    rleBmp[30] = 1;
    // Each file breaks one thing. In the two TGA flag cases 0x20 puts the first row at the top and
    // 0x10 runs the rows from right to left.
    const struct
    {
        const char* name;
        Decoder decode;
        Bytes file;
    } cases[] = {
        {"top-left tga", DecodeTGA, MakeTga(picture, 24, 0x20)},
        {"right-to-left tga", DecodeTGA, MakeTga(picture, 24, 0x10)},
        {"rle tga", DecodeTGA, rle},
        {"16-bit tga", DecodeTGA, sixteenBit},
        {"one byte", DecodeTGA, Bytes{0}},
        {"4-bit bmp", DecodeBMP, fourBitBmp},
        {"rle bmp", DecodeBMP, rleBmp},
        {"png signature only", DecodePNG, Bytes{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}},
        {"empty jpeg", DecodeJPEG, Bytes{}},
        {"jpeg marker only", DecodeJPEG, Bytes{0xFF, 0xD8}},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.name);
        EXPECT_FALSE(Decodes(test.decode, test.file));
    }
}

// Every file cut short anywhere, header or pixels, is refused without a read
// past its end (the sanitizers watch the reads).
TEST(ImageDecodersTest, TruncatedFilesAreRefused)
{
    const TestPicture picture = TestPicture::Pattern(9, 6, false);
    const Bytes jpegSamples = NoisySamples(24 * 16 * 3);
    const struct
    {
        const char* name;
        Decoder decode;
        Bytes file;
    } cases[] = {
        {"tga", DecodeTGA, MakeTga(picture, 32)},
        {"bmp", DecodeBMP, MakeBmp24(picture, false)},
        {"dds", DecodeDDS, MakeDds32(picture, true)},
        {"png", DecodePNG, EncodePngRgba(picture)},
        {"jpeg", DecodeJPEG, EncodeJpeg(24, 16, 3, jpegSamples)},
        {"progressive jpeg", DecodeJPEG, EncodeJpeg(24, 16, 3, jpegSamples, JpegCoding::Progressive)},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.name);
        // The whole file has to decode first, or the refusals below would prove nothing about the
        // cut.
        ASSERT_TRUE(Decodes(test.decode, test.file));
        // The step grows with the length: each length up to 8 is tried, then every second byte,
        // and near 800 about every hundredth. The headers are covered closely without thousands of
        // decodes of the pixel data.
        for (std::size_t length = 0; length < test.file.size(); length += 1 + length / 8)
        {
            // A copy of exactly that length, so a read past it is caught.
            const Bytes cut(test.file.begin(), test.file.begin() + static_cast<std::ptrdiff_t>(length));
            EXPECT_FALSE(Decodes(test.decode, cut)) << "length " << length;
        }
    }
}

TEST(ImageDecodersTest, BmpRowsUseThePaddedStrideAndThePalette)
{
    // The last argument makes the picture opaque, so it can be compared directly with what a
    // 24-bit file gives back.
    const TestPicture picture = TestPicture::Pattern(3, 2, true);
    const Bytes file = MakeBmp24(picture, false);
    // 3 pixels of 3 bytes padded to 12.
    ASSERT_EQ(file.size(), 54u + 2 * 12);
    DAL_Pixels texels;
    ASSERT_TRUE(DecodeBMP(file.data(), file.size(), texels));
    EXPECT_TRUE(SameTexels(texels, picture));

    // The second row mirrors the first, so reading the rows in the wrong order would put colour 2
    // first and fail the comparison.
    const Bytes indices{0, 1, 2, 2, 1, 0};
    const Bytes palettised = MakeBmp8(3, 2, {0x00102030, 0x00405060, 0x00708090}, indices, 3);
    ASSERT_TRUE(DecodeBMP(palettised.data(), palettised.size(), texels));
    // The top row uses indices 0, 1, 2. Entry 0x00102030 gives red 0x10, green 0x20, blue 0x30,
    // and alpha is 255 rather than the entry's zero top byte.
    const std::uint8_t expected[] = {0x10, 0x20, 0x30, 0xFF, 0x40, 0x50, 0x60, 0xFF, 0x70, 0x80, 0x90, 0xFF};
    EXPECT_EQ(Bytes(texels.Data(), texels.Data() + 12), Bytes(std::begin(expected), std::end(expected)));

    // An index past the palette the header declares.
    const Bytes outside = MakeBmp8(3, 2, {0x00102030, 0x00405060, 0x00708090}, Bytes{0, 1, 3, 0, 0, 0}, 3);
    // Three entries allow indices 0 to 2, so the 3 in the first row must refuse the file rather
    // than read past the palette.
    EXPECT_FALSE(Decodes(DecodeBMP, outside));
}

TEST(ImageDecodersTest, GreyJpegGivesEqualChannelsAndColourStaysClose)
{
    Bytes grey(16 * 8);
    // A ramp over 128 samples in steps of 2 ends at 254, so it fits a byte without wrapping.
    for (std::size_t i = 0; i < grey.size(); ++i)
        grey[i] = static_cast<std::uint8_t>(i * 2);
    const Bytes file = EncodeJpeg(16, 8, 1, grey);
    DAL_Pixels texels;
    ASSERT_TRUE(DecodeJPEG(file.data(), file.size(), texels));
    ASSERT_EQ(texels.Width(), 16u);
    ASSERT_EQ(texels.Height(), 8u);
    // The channels must agree exactly, because one grey value is copied to three; the value itself
    // may be off by 3, because JPEG is lossy.
    for (std::size_t i = 0; i < grey.size(); ++i)
    {
        const std::uint8_t* texel = texels.Data() + i * 4;
        EXPECT_EQ(texel[0], texel[1]);
        EXPECT_EQ(texel[0], texel[2]);
        EXPECT_EQ(texel[3], 0xFF);
        EXPECT_NEAR(texel[0], grey[i], 3);
    }

    // A single flat colour has no detail for JPEG to lose, so a small tolerance is enough even
    // with three components.
    const Bytes flat(8 * 8 * 3, 0);
    Bytes colour = flat;
    for (std::size_t i = 0; i < colour.size(); i += 3)
        colour[i] = 200, colour[i + 1] = 40, colour[i + 2] = 90;
    const Bytes colourFile = EncodeJpeg(8, 8, 3, colour);
    ASSERT_TRUE(DecodeJPEG(colourFile.data(), colourFile.size(), texels));
    EXPECT_NEAR(texels.Data()[0], 200, 3);
    EXPECT_NEAR(texels.Data()[1], 40, 3);
    EXPECT_NEAR(texels.Data()[2], 90, 3);
    EXPECT_EQ(texels.Data()[3], 0xFF);
}

TEST(ImageDecodersTest, PngVariantsExpandToRgba)
{
    // 16-bit grey with a transparent key: the key's texels get alpha 0.
    std::vector<Bytes> greyRows{{0x12, 0x34, 0xAB, 0xCD}};
    // The row holds two big-endian samples, 0x1234 and 0xABCD. The first equals the key and turns
    // transparent; in 8 bits they become 0x12 and 0xAB.
    const Bytes grey16 = EncodePng(2, 1, PNG_COLOR_TYPE_GRAY, 16, greyRows, Bytes{0x12, 0x34});
    DAL_Pixels texels;
    ASSERT_TRUE(DecodePNG(grey16.data(), grey16.size(), texels));
    const std::uint8_t expectedGrey[] = {0x12, 0x12, 0x12, 0x00, 0xAB, 0xAB, 0xAB, 0xFF};
    EXPECT_EQ(Bytes(texels.Data(), texels.Data() + 8), Bytes(std::begin(expectedGrey), std::end(expectedGrey)));

    // A palette without transparency: alpha 255.
    const Bytes palette = EncodePng(2, 1, PNG_COLOR_TYPE_PALETTE, 8, {Bytes{4, 200}});
    ASSERT_TRUE(DecodePNG(palette.data(), palette.size(), texels));
    // The two indices, 4 and 200, stand for the colours 4, 251, 2 and 200, 55, 100.
    const std::uint8_t expectedPalette[] = {4, 251, 2, 0xFF, 200, 55, 100, 0xFF};
    EXPECT_EQ(Bytes(texels.Data(), texels.Data() + 8),
              Bytes(std::begin(expectedPalette), std::end(expectedPalette)));

    // Without forced alpha an RGB picture stays three bytes a pixel.
    const Bytes rgb = EncodePng(1, 1, PNG_COLOR_TYPE_RGB, 8, {Bytes{1, 2, 3}});
    // The false argument is what turns the forced alpha off; DecodePNG above gave four bytes for
    // each texel.
    ASSERT_TRUE(DAL_DecodePngPixels(rgb.data(), rgb.size(), false, texels));
    EXPECT_EQ(texels.BytesPerPixel(), 3u);
}

// Our encoders' files read back through our decoders: PNG exactly, with or
// without alpha; JPEG close to the picture, its alpha dropped.
TEST(ImageDecodersTest, EncodedPicturesDecodeBack)
{
    const TestPicture picture = TestPicture::Pattern(19, 7, false);
    DAL_Pixels rgba;
    ASSERT_TRUE(rgba.Allocate(picture.width, picture.height, 4));
    std::copy(picture.rgba.begin(), picture.rgba.end(), rgba.Data());
    DAL_Pixels rgb;
    ASSERT_TRUE(rgb.Allocate(picture.width, picture.height, 3));
    // The same picture without alpha: three of every four bytes are copied. The product is taken
    // in size_t rather than in the type of the width.
    for (std::size_t i = 0; i < std::size_t{picture.width} * picture.height; ++i)
        std::copy_n(&picture.rgba[i * 4], 3, rgb.Data() + i * 3);

    DAL_Pixels texels;
    const Bytes png = EncodePNG(rgba);
    ASSERT_TRUE(DecodePNG(png.data(), png.size(), texels));
    EXPECT_TRUE(SameTexels(texels, picture));
    const Bytes opaquePng = EncodePNG(rgb);
    // Decoded without forced alpha, so the bytes can be compared one to one with the three-channel
    // source.
    ASSERT_TRUE(DAL_DecodePngPixels(opaquePng.data(), opaquePng.size(), false, texels));
    EXPECT_EQ(texels.BytesPerPixel(), 3u);
    EXPECT_TRUE(std::equal(texels.Data(), texels.Data() + texels.Size(), rgb.Data()));

    // A flat colour survives JPEG almost unchanged.
    const std::uint8_t colour[] = {200, 40, 90, 7};
    DAL_Pixels flat;
    // Neither side is a multiple of 8, so the blocks at the right and bottom edges are partly
    // outside the picture and must be cropped on decoding.
    ASSERT_TRUE(flat.Allocate(33, 17, 4));
    for (std::size_t i = 0; i < flat.Size(); i += 4)
        std::copy_n(colour, 4, flat.Data() + i);
    const Bytes jpeg = EncodeJPEG(flat, 95);
    ASSERT_TRUE(DecodeJPEG(jpeg.data(), jpeg.size(), texels));
    ASSERT_EQ(texels.Width(), 33u);
    ASSERT_EQ(texels.Height(), 17u);
    for (std::size_t i = 0; i < texels.Size(); i += 4)
    {
        EXPECT_NEAR(texels.Data()[i], 200, 3);
        EXPECT_NEAR(texels.Data()[i + 1], 40, 3);
        EXPECT_NEAR(texels.Data()[i + 2], 90, 3);
        // An ASSERT, unlike the colour checks, so that a wrong alpha ends the loop instead of
        // being reported for each texel.
        ASSERT_EQ(texels.Data()[i + 3], 0xFF);
    }
    // An empty picture gives an empty file from both encoders.
    EXPECT_TRUE(EncodePNG(DAL_Pixels()).empty());
    EXPECT_TRUE(EncodeJPEG(DAL_Pixels(), 90).empty());
}

TEST(ImageDecodersTest, HugeDimensionsAreRefusedBeforeAnyAllocation)
{
    const TestPicture tiny = TestPicture::Pattern(1, 1, true);
    Bytes tga = MakeTga(tiny, 32);
    // TGA stores width and height as 16-bit values at bytes 12 and 14, so this claims 65535 x
    // 65535.
    tga[12] = tga[13] = tga[14] = tga[15] = 0xFF;
    Bytes bmp = MakeBmp24(tiny, false);
    // Bytes 18 to 21 hold the BMP width, low byte first: 0x7FFFFFFF, the largest positive signed
    // value. A row size worked out from it in 32 bits would overflow.
    bmp[18] = bmp[19] = bmp[20] = 0xFF;
    bmp[21] = 0x7F;
    Bytes dds = MakeDds32(tiny, true);
    // Bytes 16 to 19 of a DDS file hold the width, here the largest 32-bit value.
    dds[16] = dds[17] = dds[18] = dds[19] = 0xFF;
    // A PNG whose header claims 100000 x 100000.
    Bytes png = EncodePngRgba(tiny);
    // PNG stores its sizes with the high byte first: 0x000186A0 is 100000.
    png[16] = 0, png[17] = 0x01, png[18] = 0x86, png[19] = 0xA0;
    png[20] = 0, png[21] = 0x01, png[22] = 0x86, png[23] = 0xA0;
    EXPECT_FALSE(Decodes(DecodeTGA, tga));
    EXPECT_FALSE(Decodes(DecodeBMP, bmp));
    EXPECT_FALSE(Decodes(DecodeDDS, dds));
    EXPECT_FALSE(Decodes(DecodePNG, png));
}

TEST(ImageDecodersTest, DdsDecoderTakesOnlyPlainRgbFiles)
{
    const TestPicture picture = TestPicture::Pattern(4, 4, true);
    DdsDescription rgb24;
    rgb24.width = 3;
    rgb24.height = 2;
    rgb24.pixelFlags = kDdsRgb;
    rgb24.bits = 24;
    // Red in the top 8 of 24 bits means it is the third byte of a texel in the file.
    rgb24.redMask = 0xFF0000;
    // Rows of 9 bytes padded to 12, B, G, R.
    Bytes data(24, 0);
    // Sets the first texel of each row. The second row starts at byte 12, not 9, so a decoder that
    // ignored the padding would read zeros there.
    data[0] = 1, data[1] = 2, data[2] = 3;
    data[12] = 7, data[13] = 8, data[14] = 9;
    const Bytes file = MakeDds(rgb24, data);
    DAL_Pixels texels;
    ASSERT_TRUE(DecodeDDS(file.data(), file.size(), texels));
    EXPECT_EQ(Bytes(texels.Data(), texels.Data() + 4), (Bytes{3, 2, 1, 0xFF}));
    EXPECT_EQ(Bytes(texels.Row(1), texels.Row(1) + 4), (Bytes{9, 8, 7, 0xFF}));

    Bytes cube = MakeDds32(picture, true);
    // Bytes 112 and 113 belong to the second capability word; 0xFE00 marks a cube map with its six
    // faces.
    cube[112] = 0x00, cube[113] = 0xFE;
    DdsDescription dxt1;
    dxt1.width = dxt1.height = 4;
    dxt1.pixelFlags = kDdsFourCC;
    dxt1.fourCC = "DXT1";
    EXPECT_FALSE(Decodes(DecodeDDS, cube));
    // A 4 x 4 DXT1 picture is one block of 8 bytes, so the data is complete and the compressed
    // format is the reason for the refusal.
    EXPECT_FALSE(Decodes(DecodeDDS, MakeDds(dxt1, Bytes(8))));
}

// A header may declare a picture its file cannot hold; the decoder must see
// that before it takes memory for the picture. The engine heap's largest
// block never shrinks, so a block for the whole picture would show in it.
TEST(ImageDecodersTest, PicturesLargerThanTheirFilesAreRefusedBeforeAllocation)
{
    // The largest edge allowed is 16384, or 0x4000. Its low byte is zero, so the headers below
    // need just the high byte, 0x40.
    constexpr std::uint32_t kEdge = DAL_Pixels::kMaxEdge;
    const TestPicture tiny = TestPicture::Pattern(16, 16, true);
    Bytes tga = MakeTga(tiny, 32);
    tga[12] = tga[14] = 0, tga[13] = tga[15] = kEdge >> 8;
    Bytes bmp = MakeBmp24(tiny, false);
    bmp[18] = bmp[22] = 0, bmp[19] = bmp[23] = kEdge >> 8;
    Bytes dds = MakeDds32(tiny, true);
    dds[12] = dds[16] = 0, dds[13] = dds[17] = kEdge >> 8;
    const struct
    {
        const char* name;
        Decoder decode;
        Bytes file;
    } cases[] = {
        {"tga", DecodeTGA, tga},
        {"bmp", DecodeBMP, bmp},
        {"dds", DecodeDDS, dds},
        {"png", DecodePNG, WithPngSize(EncodePngRgba(tiny), kEdge, kEdge)},
        {"jpeg", DecodeJPEG, WithJpegSize(EncodeJpeg(16, 16, 3, NoisySamples(16 * 16 * 3)), kEdge, kEdge)},
        {"progressive jpeg", DecodeJPEG,
         WithJpegSize(EncodeJpeg(16, 16, 1, NoisySamples(16 * 16), JpegCoding::Progressive), kEdge, kEdge)},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.name);
        ASSERT_FALSE(test.file.empty());
        // The ceiling is the largest block so far or 64 MiB, whichever is greater, which leaves
        // room for a decoder's working memory. The full picture as RGBA would take 16384 * 16384 *
        // 4 bytes, 1 GiB.
        const std::uint64_t ceiling = std::max<std::uint64_t>(MemoryManager::GetLargestBlock(), 64u << 20);
        EXPECT_FALSE(Decodes(test.decode, test.file));
        EXPECT_LE(MemoryManager::GetLargestBlock(), ceiling);
    }
}

TEST(ImageDecodersTest, JpegDataLibjpegCallsCorruptIsRefused)
{
    const Bytes file = EncodeJpeg(32, 32, 3, NoisySamples(32 * 32 * 3));
    // The entropy-coded data runs from after the start-of-scan header to the
    // end-of-image marker.
    const std::uint8_t startOfScan[] = {0xFF, 0xDA};
    const auto scan = std::search(file.begin(), file.end(), std::begin(startOfScan), std::end(startOfScan));
    ASSERT_NE(scan, file.end());
    // After the two marker bytes comes a big-endian length that counts itself but not the marker,
    // so the coded data starts at scan + 2 + length.
    const std::size_t data = static_cast<std::size_t>(scan - file.begin()) + 2 + ((scan[2] << 8) | scan[3]);
    // The last two bytes are the end-of-image marker, so this is the midpoint of the coded data.
    const std::size_t middle = (data + file.size() - 2) / 2;
    // Makes sure that the marker written at the middle falls well inside the coded data and not on
    // a header.
    ASSERT_LT(data + 16, middle);

    Bytes restartMarker = file;
    // 0xFF 0xD3 is a restart marker; here it interrupts the scan at a place where none is due.
    restartMarker[middle] = 0xFF, restartMarker[middle + 1] = 0xD3;
    Bytes bytesBeforeMarker = file;
    // Three stray bytes go in just ahead of the start-of-scan marker, where the reader expects a
    // marker.
    bytesBeforeMarker.insert(bytesBeforeMarker.begin() + (scan - file.begin()), {0x12, 0x34, 0x56});
    Bytes noEnd = file;
    // Cuts off the end-of-image marker and leaves the coded data whole.
    noEnd.resize(noEnd.size() - 2);
    const struct
    {
        const char* name;
        Bytes file;
    } cases[] = {
        {"unexpected restart marker", restartMarker},
        {"bytes before a marker", bytesBeforeMarker},
        {"no end marker", noEnd},
    };
    // The undamaged file must decode, so that each refusal below comes from its damage.
    ASSERT_TRUE(Decodes(DecodeJPEG, file));
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.name);
        EXPECT_FALSE(Decodes(DecodeJPEG, test.file));
    }
}

// The smallest Huffman-coded files for their size come from tables fitted
// to a flat picture; they must stay above the floor the decoder sets.
// Arithmetic coding goes far below it.
TEST(ImageDecodersTest, EveryJpegCodingStillDecodes)
{
    const struct
    {
        const char* name;
        std::uint32_t width;
        std::uint32_t height;
        int components;
        JpegCoding coding;
        bool flat;
    } cases[] = {
        {"one texel", 1, 1, 3, JpegCoding::Standard, false},
        {"odd size colour", 37, 23, 3, JpegCoding::Standard, false},
        {"grey", 40, 24, 1, JpegCoding::Standard, false},
        {"progressive colour", 37, 23, 3, JpegCoding::Progressive, false},
        {"flat colour, fitted tables", 1024, 512, 3, JpegCoding::Optimised, true},
        {"flat grey, fitted tables", 1024, 512, 1, JpegCoding::Optimised, true},
        {"flat colour, progressive", 1024, 512, 3, JpegCoding::Progressive, true},
        {"flat grey, progressive", 1024, 512, 1, JpegCoding::Progressive, true},
        {"flat colour, arithmetic", 1024, 512, 3, JpegCoding::Arithmetic, true},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.name);
        const std::size_t count = std::size_t{test.width} * test.height * static_cast<std::size_t>(test.components);
        // The flat pictures have the same value in each component, so they are grey even when
        // stored as colour.
        const Bytes samples = test.flat ? Bytes(count, 0x60) : NoisySamples(count);
        const Bytes file = EncodeJpeg(test.width, test.height, test.components, samples, test.coding);
        DAL_Pixels texels;
        // The file size is printed because a size floor set too high would refuse a valid file
        // here.
        ASSERT_TRUE(DecodeJPEG(file.data(), file.size(), texels)) << file.size() << " bytes";
        EXPECT_EQ(texels.Width(), test.width);
        EXPECT_EQ(texels.Height(), test.height);
        if (test.flat)
        {
            // Checks the last texel, so a decode that stopped partway down the picture would show.
            EXPECT_NEAR(texels.Data()[texels.Size() - 4], 0x60, 2);
        }
    }
}

// One pixel budget for every decoder, checked from the header before any
// memory is taken for the picture, with an error that names the format. An
// arithmetic-coded JPEG codes a flat picture in almost nothing, so no size
// check refuses its 16384 x 16384 texels (1 GiB as RGBA) but the budget.
TEST(ImageDecodersTest, PicturesPastThePixelBudgetAreRefusedWithTheirErrorBeforeAllocation)
{
    // 9000 is within the 16384 allowed for a side, but 9000 * 9000 is 81000000 pixels, past the
    // 67108864 allowed in all.
    constexpr std::uint32_t kWide = 9000;
    const TestPicture tiny = TestPicture::Pattern(16, 16, true);
    Bytes tga = MakeTga(tiny, 32);
    // 9000 is 0x2328, so the low byte is 0x28 and the high byte 0x23; BMP below stores it in the
    // same order.
    tga[12] = tga[14] = kWide & 0xFF, tga[13] = tga[15] = kWide >> 8;
    Bytes bmp = MakeBmp24(tiny, false);
    bmp[18] = bmp[22] = kWide & 0xFF, bmp[19] = bmp[23] = kWide >> 8;
    DdsDescription volume;
    // One slice has about a million pixels and would pass alone; with 128 slices there are
    // 134217728, twice the budget, so depth has to be counted.
    volume.width = volume.height = 1024;
    volume.depth = 128;
    volume.caps2 = kDdsVolume;
    volume.pixelFlags = kDdsRgb | kDdsAlphaPixels;
    volume.bits = 32;
    volume.redMask = 0xFF;
    DdsDescription wide = volume;
    // Starts as a copy of the volume, so depth and the volume flag are cleared to make it a flat
    // picture again.
    wide.width = wide.height = kWide;
    wide.depth = 0;
    wide.caps2 = 0;
    const Bytes arithmetic =
        WithJpegSize(EncodeJpeg(16, 16, 1, Bytes(16 * 16, 0x60), JpegCoding::Arithmetic), 16384, 16384);
    ASSERT_FALSE(arithmetic.empty());
    // Confirms that the file is tiny for its claimed size.
    ASSERT_LT(arithmetic.size(), 400u);
    const struct
    {
        const char* name;
        Decoder decode;
        Bytes file;
        const char* error;
    } cases[] = {
        {"arithmetic jpeg", DecodeJPEG, arithmetic, "JPEG picture of 16384 x 16384 pixels refused"},
        {"png", DecodePNG, WithPngSize(EncodePngRgba(tiny), kWide, kWide), "PNG picture of 9000 x 9000 pixels refused"},
        {"tga", DecodeTGA, tga, "TGA picture of 9000 x 9000 pixels refused"},
        {"bmp", DecodeBMP, bmp, "BMP picture of 9000 x 9000 pixels refused"},
        {"dds", DecodeDDS, MakeDds(wide, Bytes(64)), "DDS picture of 9000 x 9000 pixels refused"},
        {"dds volume", DecodeDDS, MakeDds(volume, Bytes(64)), "DDS picture of 1024 x 1024 x 128 pixels refused"},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.name);
        // As the heap's largest block does not shrink, it is taken again before each case and
        // compared afterwards.
        const std::uint64_t ceiling = std::max<std::uint64_t>(MemoryManager::GetLargestBlock(), 64u << 20);
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(Decodes(test.decode, test.file));
        const std::string error = ::testing::internal::GetCapturedStderr();
        // The error must name the format and the claimed size, so that each decoder is seen to
        // refuse for the budget and not for some other fault in its file.
        EXPECT_NE(error.find(test.error), std::string::npos) << error;
        EXPECT_NE(error.find("the budget is 16384 a side and 67108864 in all"), std::string::npos) << error;
        EXPECT_LE(MemoryManager::GetLargestBlock(), ceiling);
    }
    // At the budget a picture decodes.
    DAL_Pixels texels;
    // 8192 * 8192 and 16384 * 4096 are both exactly 67108864, so the limit itself is allowed. A
    // side of 16385 fails although the picture has few pixels.
    EXPECT_TRUE(DAL_Pixels::WithinBudget("test", 8192, 8192));
    EXPECT_TRUE(DAL_Pixels::WithinBudget("test", 16384, 4096));
    EXPECT_FALSE(DAL_Pixels::WithinBudget("test", 16385, 1));
    // The same arithmetic-coded picture with its true size decodes, so the refusal above was for
    // the claimed size and not for the coding.
    const Bytes flat = EncodeJpeg(16, 16, 1, Bytes(16 * 16, 0x60), JpegCoding::Arithmetic);
    EXPECT_TRUE(DecodeJPEG(flat.data(), flat.size(), texels));
}

// A level count past the full chain of the picture's size holds nothing
// more; the header is refused before any level is sized.
TEST(ImageDecodersTest, DdsMipCountsPastTheFullChainAreRefused)
{
    DdsDescription levels = Rgba32Dds(4, 2);
    // 4 x 2, 2 x 1, 1 x 1: 32 + 8 + 4 bytes.
    levels.mipCount = 3;
    DAL_DdsHeader header;
    // 44 bytes is exactly what the three levels need.
    const Bytes full = MakeDds(levels, Bytes(44));
    EXPECT_TRUE(header.Parse(DAL_ByteView(full.data(), full.size())));
    // One level too many, and the largest count the field can hold.
    for (const std::uint32_t claimed : {4u, 0xFFFFFFFFu})
    {
        SCOPED_TRACE(claimed);
        levels.mipCount = claimed;
        // 65536 bytes is far more than the true chain needs, so the claim of 4 levels cannot be
        // refused for lack of data.
        const Bytes file = MakeDds(levels, Bytes(1 << 16));
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(header.Parse(DAL_ByteView(file.data(), file.size())));
        EXPECT_NE(::testing::internal::GetCapturedStderr().find("DDS file refused: it claims " +
                                                                std::to_string(claimed) +
                                                                " mip levels, and its 4 x 2 picture has 3"),
                  std::string::npos);
    }
}

// libjpeg warns of details the decoder does not use, such as a JFIF
// revision it does not know; only errors and corrupt data refuse a file.
TEST(ImageDecodersTest, HarmlessJpegWarningsDoNotRefuseAValidFile)
{
    Bytes file = EncodeJpeg(16, 8, 3, NoisySamples(16 * 8 * 3));
    const std::uint8_t jfif[] = {'J', 'F', 'I', 'F', 0};
    const auto found = std::search(file.begin(), file.end(), std::begin(jfif), std::end(jfif));
    ASSERT_NE(found, file.end());
    // The byte after the five of the identifier is the major revision; 9 is one libjpeg does not
    // know.
    found[5] = 9;
    DAL_Pixels texels;
    // The warning must not count as corrupt data, which does refuse a file.
    ASSERT_TRUE(DecodeJPEG(file.data(), file.size(), texels));
    EXPECT_EQ(texels.Width(), 16u);
}
