/*
 * Saves small pictures and raw texture data as BMP, TGA and DDS files and compares the bytes on
 * disk with layouts worked out by hand. Files are written by bare name and looked up through the
 * fixture's resource root, which is new for each test. The pictures used for layout checks have
 * bytes that tell their own position, so a swapped channel or row shows up. Where a save must be
 * refused, the tests also expect that no file is left behind.
 */
#include "dal/DAL_DdsImage.h"
#include "dal/SaveDds.h"
#include "dal/SaveImage.h"
#include "support/ResourceRoot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace
{
    // A picture whose pixel (x, y) is (x, y, 0x80 + x, 0xF0 + y), so every
    // byte's place shows in the file.
    void FillImageWriterPicture(DAL_Pixels& image, std::uint32_t width, std::uint32_t height)
    {
        ASSERT_TRUE(image.Allocate(width, height, 4));
        for (std::uint32_t y = 0; y < height; ++y)
            for (std::uint32_t x = 0; x < width; ++x)
            {
                std::uint8_t* pixel = image.Row(y) + x * 4;
                pixel[0] = static_cast<std::uint8_t>(x);
                pixel[1] = static_cast<std::uint8_t>(y);
                pixel[2] = static_cast<std::uint8_t>(0x80 + x);
                pixel[3] = static_cast<std::uint8_t>(0xF0 + y);
            }
    }

    // Takes ints so that values over 127 can be listed, and appends one byte at a time so that
    // zeros stay in the string.
    std::string ImageWriterBytes(std::initializer_list<int> bytes)
    {
        std::string text;
        for (const int byte : bytes)
            text.push_back(static_cast<char>(byte));
        return text;
    }

    // Builds a little-endian word from its highest byte down. The offset counts from after the
    // 4-byte magic, so 4 reads file bytes 8 to 11. A file that is too short makes at() throw.
    std::uint32_t DdsHeaderWord(const std::string& file, std::size_t headerOffset)
    {
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i)
            value = (value << 8) | static_cast<std::uint8_t>(file.at(4 + headerOffset + static_cast<std::size_t>(i)));
        return value;
    }

    class ImageWritersTest : public ::testing::Test
    {
    protected:
        bool Exists(const char* name) const { return std::filesystem::exists(root_.Folder() + "/" + name); }

        ResourceRoot root_;
    };
}

// The header stores the padded width: a 1 by 1 picture becomes 4 wide, with 12 bytes of pixels
// after 54 of header, 66 in all. Pixels are B, G, R and alpha is dropped.
TEST_F(ImageWritersTest, BmpPadsRowsToFourPixelsAndStoresTheBottomRowFirst)
{
    DAL_Pixels image;
    FillImageWriterPicture(image, 1, 1);
    ASSERT_TRUE(SaveImage(image, "one.bmp"));
    const std::string expected =
        ImageWriterBytes({'B', 'M', 66, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0,
                          1, 0, 24, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x12, 0x0B, 0, 0, 0x12, 0x0B, 0, 0, 0, 0, 0, 0,
                          0, 0, 0, 0, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(root_.ReadFile("one.bmp"), expected);

    FillImageWriterPicture(image, 5, 2);
    ASSERT_TRUE(SaveBmp(image, "two.bmp"));
    const std::string file = root_.ReadFile("two.bmp");
    ASSERT_EQ(file.size(), 54u + 2 * 8 * 3);
    // Row 1 first: pixel 4 of it as B, G, R, then three black pixels.
    EXPECT_EQ(file.substr(54 + 4 * 3, 12), ImageWriterBytes({0x84, 1, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // Row 0 follows the 8 * 3 = 24 bytes of row 1.
    EXPECT_EQ(file.substr(54 + 24, 3), ImageWriterBytes({0x80, 0, 0}));
}

// Rows run bottom to top as in BMP but without padding, and pixels are B, G, R, A: pixel (0, 1)
// gives 0x80, 1, 0, 0xF1.
TEST_F(ImageWritersTest, TgaIsThirtyTwoBitBottomUp)
{
    DAL_Pixels image;
    FillImageWriterPicture(image, 2, 2);
    ASSERT_TRUE(SaveImage(image, "two.tga"));
    const std::string expected = ImageWriterBytes(
        {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 32, 0,                   // header
         0x80, 1, 0, 0xF1, 0x81, 1, 1, 0xF1, 0x80, 0, 0, 0xF0, 0x81, 0, 1, 0xF0}); // row 1, then row 0
    EXPECT_EQ(root_.ReadFile("two.tga"), expected);
}

// Here the top row comes first, again in B, G, R, A order; alpha 0xF0 in the first pixel marks row
// 0. Decoding must bring back the original RGBA bytes.
TEST_F(ImageWritersTest, DdsImageReadsBackThroughTheDdsDecoder)
{
    DAL_Pixels image;
    FillImageWriterPicture(image, 3, 2);
    ASSERT_TRUE(SaveImage(image, "shot.dds"));
    const std::string file = root_.ReadFile("shot.dds");
    ASSERT_EQ(file.size(), 128u + 3 * 2 * 4);
    EXPECT_EQ(file.substr(0, 12), ImageWriterBytes({'D', 'D', 'S', ' ', 124, 0, 0, 0, 0x0F, 0x10, 0, 0}));
    EXPECT_EQ(file.substr(128, 4), ImageWriterBytes({0x80, 0, 0, 0xF0}));

    DAL_Pixels decoded;
    ASSERT_TRUE(DecodeDDS(reinterpret_cast<const std::uint8_t*>(file.data()), file.size(), decoded));
    ASSERT_EQ(decoded.Width(), 3u);
    ASSERT_EQ(decoded.Height(), 2u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(decoded.Data()), decoded.Size()),
              std::string(reinterpret_cast<const char*>(image.Data()), image.Size()));
}

// Case matters, and so does the end of the name: shot.bmp.txt is refused too.
TEST_F(ImageWritersTest, OnlyTheExactLowerCaseExtensionsWrite)
{
    DAL_Pixels image;
    FillImageWriterPicture(image, 1, 1);
    for (const char* name : {"shot.BMP", "shot.jpg", "shot.png", "shot.Tga", "shot", "shot.bmp.txt"})
    {
        EXPECT_FALSE(SaveImage(image, name)) << name;
        EXPECT_FALSE(Exists(name)) << name;
    }
}

TEST_F(ImageWritersTest, PicturesOfThreeBytesAPixelAreRefused)
{
    DAL_Pixels rgb;
    ASSERT_TRUE(rgb.Allocate(2, 2, 3));
    for (const char* name : {"rgb.tga", "rgb.bmp", "rgb.dds"})
    {
        EXPECT_FALSE(SaveImage(rgb, name)) << name;
        EXPECT_FALSE(Exists(name)) << name;
    }
}

TEST_F(ImageWritersTest, DdsHeadersOfTexturesFollowTheirKindAndFormat)
{
    // The fields up to kind are arguments for SaveDds; flags and those after it are the header
    // words expected in return.
    struct Case
    {
        const char* name;
        DAL_FormatWord format;
        std::uint32_t width, height, depth, mips, kind;
        std::uint32_t flags, linearSize, depthField, mipField, caps, caps2;
    };
    // Block formats store a total size: 5 by 5 BC1 rounds up to 2 * 2 blocks of 8 bytes, 32. RGBA
    // stores a row pitch, 8 * 4 = 32. Flag 0x20000 and the mip count appear for three levels but
    // not for one, and 0x800000 goes with the depth field.
    const Case cases[] = {
        {"bc1.dds", DAL_FORMAT_BC1_UNORM, 5, 5, 0, 1, 2, 0x81007, 32, 0, 0, 0x1000, 0},
        {"cube.dds", DAL_FORMAT_R8G8B8A8_UNORM, 8, 8, 0, 3, 4, 0x2100F, 32, 0, 3, 0x401000, 0xFE00},
        {"volume.dds", DAL_FORMAT_BC3_UNORM, 8, 4, 3, 1, 3, 0x881007, 2 * 1 * 16 * 3, 3, 0, 0x1000, 0x200000},
    };
    // The length is not tied to the sizes in the table; the saved file must be 128 header bytes
    // plus these 64.
    const std::string data(64, '\x5A');
    for (const Case& c : cases)
    {
        ASSERT_TRUE(SaveDds(c.name, data.data(), static_cast<std::uint32_t>(data.size()), c.format, c.width,
                            c.height, c.depth, c.mips, c.kind))
            << c.name;
        const std::string file = root_.ReadFile(c.name);
        ASSERT_EQ(file.size(), 128u + data.size()) << c.name;
        EXPECT_EQ(DdsHeaderWord(file, 4), c.flags) << c.name;
        EXPECT_EQ(DdsHeaderWord(file, 16), c.linearSize) << c.name;
        EXPECT_EQ(DdsHeaderWord(file, 20), c.depthField) << c.name;
        EXPECT_EQ(DdsHeaderWord(file, 24), c.mipField) << c.name;
        EXPECT_EQ(DdsHeaderWord(file, 104), c.caps) << c.name;
        EXPECT_EQ(DdsHeaderWord(file, 108), c.caps2) << c.name;
    }
    // RGBA data keeps red in its lowest byte.
    EXPECT_EQ(DdsHeaderWord(root_.ReadFile("cube.dds"), 88), 0x000000FFu);

    // The data has the right length for this format, 2 * 2 * 16 = 64 bytes, so the refusal is
    // about the format.
    EXPECT_FALSE(SaveDds("float.dds", data.data(), 64, DAL_FORMAT_R32G32B32A32_FLOAT, 2, 2, 0, 1, 2));
    EXPECT_FALSE(Exists("float.dds"));
}
