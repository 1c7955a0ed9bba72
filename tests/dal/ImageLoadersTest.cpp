/*
 * Turns small TGA, BMP, PNG, JPEG and DDS files built in memory into GL textures through the
 * loaders, then checks what GL received. The fixture opens a device and a work scope whose context
 * the direct GL calls need, and notes how many texture bytes the device already counts. A test
 * loads a file, checks such things as format, level count and texels, and hands the texture to
 * Drop. Drop takes its bytes off the shared counter and expects the starting value again, so one
 * texture must be dropped before the next is loaded. Refused files give name 0.
 */
#include "dal/Device_OpenGL/DAL_GLSL_DeviceWorkScope.h"
#include "dal/Device_OpenGL/DAL_GLSL_Formats.h"
#include "dal/Device_OpenGL/DAL_GLSL_LoadBMP.h"
#include "dal/Device_OpenGL/DAL_GLSL_LoadDDS.h"
#include "dal/Device_OpenGL/DAL_GLSL_LoadJPG.h"
#include "dal/Device_OpenGL/DAL_GLSL_LoadPNG.h"
#include "dal/Device_OpenGL/DAL_GLSL_LoadTGA.h"
#include "support/HeadlessDevice.h"
#include "support/ImageFiles.h"

#include <png.h>

#include <gtest/gtest.h>

namespace
{
class ImageLoadersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Order matters: the scope is built on the device, and the counter is read last so that
        // bytes counted during start-up belong to the baseline.
        device_ = CreateHeadlessDevice(window_);
        ASSERT_NE(device_, nullptr);
        work_ = std::make_unique<DAL_GLSL_DeviceWorkScope>(AsGlsl(device_));
        ASSERT_TRUE(work_->HasContext());
        baseline_ = device_->GetTextureMemory();
    }
    void TearDown() override
    {
        // The scope goes first because it was built on the device.
        work_.reset();
        device_.reset();
    }

    // Deletes the texture and takes its bytes off the counter, as its owner
    // would.
    void Drop(const DAL_GLSL_LoadedTexture& loaded, std::uint32_t faces = 1)
    {
        glDeleteTextures(1, &loaded.name);
        // The size covers one face, so a cube passes 6 for faces. The cast comes before the minus
        // sign to keep the negation signed.
        DAL_GLSL_Device::AddTextureMemory(-static_cast<std::int64_t>(
            faces * DAL_GLSL_TextureSize(loaded.width, loaded.height, loaded.depth, loaded.mipCount, loaded.format)));
        EXPECT_EQ(device_->GetTextureMemory(), baseline_);
    }

    // Returns level 0 as RGBA bytes. GL fills in channels the format lacks: colour with 0, alpha
    // with 255. For a 3D texture pass height times depth as the height, because GL writes all
    // slices into a buffer sized from width and height alone.
    static Bytes ReadLevel0(GLenum target, GLuint texture, std::uint32_t width, std::uint32_t height)
    {
        Bytes texels(std::size_t{width} * height * 4);
        glBindTexture(target, texture);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // GL reads a cube map back one face at a time; the positive X face is used here.
        glGetTexImage(target == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X : target, 0, GL_RGBA,
                      GL_UNSIGNED_BYTE, texels.data());
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glBindTexture(target, 0);
        return texels;
    }

    DAL_HeadlessWindow window_{64, 64};
    DevicePtr device_;
    std::unique_ptr<DAL_GLSL_DeviceWorkScope> work_;
    std::uint64_t baseline_ = 0;
};

using Loader = DAL_GLSL_LoadedTexture (*)(const std::uint8_t*, std::size_t, std::uint32_t);
} // namespace

// The same 6 by 5 picture goes through four lossless files and must come back byte for byte. An
// RGB row is 18 bytes, not a multiple of four, so mixing up padded and packed rows would shift the
// rows after the first.
TEST_F(ImageLoadersTest, LoadedTexelsReadBackAsWritten)
{
    const TestPicture picture = TestPicture::Pattern(6, 5, false);
    TestPicture opaque = picture;
    // Alpha is the fourth byte of a pixel. The 24-bit files carry none, so their texels are
    // expected to be opaque.
    for (std::size_t i = 3; i < opaque.rgba.size(); i += 4)
        opaque.rgba[i] = 0xFF;
    std::vector<Bytes> rgbRows;
    for (std::uint32_t y = 0; y < 5; ++y)
    {
        Bytes row;
        for (std::uint32_t x = 0; x < 6; ++x)
            row.insert(row.end(), picture.At(x, y), picture.At(x, y) + 3);
        rgbRows.push_back(row);
    }
    const struct
    {
        const char* name;
        Loader load;
        Bytes file;
        const TestPicture& expected;
        std::uint32_t format;
    } cases[] = {
        {"tga", LoadTGA, MakeTga(picture, 32), picture, DAL_FORMAT_R8G8B8A8_UNORM},
        {"bmp", LoadBMP, MakeBmp24(picture, false), opaque, DAL_FORMAT_R8G8B8A8_UNORM},
        {"png rgba", LoadPNG, EncodePngRgba(picture), picture, DAL_FORMAT_R8G8B8A8_UNORM},
        {"png rgb", LoadPNG, EncodePng(6, 5, PNG_COLOR_TYPE_RGB, 8, rgbRows), opaque, DAL_FORMAT_R8G8B8_UNORM},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.name);
        const DAL_GLSL_LoadedTexture loaded = test.load(test.file.data(), test.file.size(), 1);
        ASSERT_NE(loaded.name, 0u);
        EXPECT_EQ(loaded.format, test.format);
        EXPECT_EQ(loaded.mipCount, 1u);
        EXPECT_EQ(device_->GetTextureMemory(),
                  baseline_ + DAL_GLSL_TextureSize(6, 5, 1, 1, test.format));
        EXPECT_EQ(ReadLevel0(GL_TEXTURE_2D, loaded.name, 6, 5), test.expected.rgba);
        Drop(loaded);
    }

    // JPEG is lossy: a flat colour comes back close.
    const Bytes samples(6 * 5 * 3, 0x60);
    const Bytes jpeg = EncodeJpeg(6, 5, 3, samples);
    const DAL_GLSL_LoadedTexture loaded = LoadJPEG(jpeg.data(), jpeg.size(), 1);
    ASSERT_NE(loaded.name, 0u);
    EXPECT_EQ(loaded.format, DAL_FORMAT_R8G8B8_UNORM);
    const Bytes texels = ReadLevel0(GL_TEXTURE_2D, loaded.name, 6, 5);
    // Lossy coding may move 0x60 a little, so 0x5E to 0x62 passes. Alpha must be exact, since GL
    // supplies 255 for an RGB texture.
    EXPECT_NEAR(texels[0], 0x60, 2);
    EXPECT_EQ(texels[3], 0xFF);
    Drop(loaded);
}

// Request 0 asks for the levels down to 1 by 1. The longer side decides: 300, 150, 75, 37, 18, 9,
// 4, 2, 1 makes nine.
TEST_F(ImageLoadersTest, MipRequestZeroGivesTheFullChain)
{
    const Bytes file = EncodePngRgba(TestPicture::Pattern(300, 200, true));
    const DAL_GLSL_LoadedTexture loaded = LoadPNG(file.data(), file.size(), 0);
    ASSERT_NE(loaded.name, 0u);
    EXPECT_EQ(loaded.mipCount, 9u);
    EXPECT_EQ(device_->GetTextureMemory(), baseline_ + DAL_GLSL_TextureSize(300, 200, 1, 9, loaded.format));
    Drop(loaded);
}

// A format of 0 in the table marks a code that must be refused. An 8 by 8 picture has 2 by 2
// blocks, so DXT1 needs 4 * 8 = 32 bytes; the 20 bytes added after them must not stop the DXT
// files from loading.
TEST_F(ImageLoadersTest, DdsFourCCsMapToTheirFormatsAndOthersFail)
{
    const struct
    {
        const char* fourCC;
        std::uint32_t blockBytes;
        std::uint32_t format;
    } cases[] = {
        {"DXT1", 8, DAL_FORMAT_BC1_UNORM},
        {"DXT3", 16, DAL_FORMAT_BC2_UNORM},
        {"DXT5", 16, DAL_FORMAT_BC3_UNORM},
        {"DX10", 16, 0},
        {"ATI2", 16, 0},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.fourCC);
        DdsDescription description;
        description.width = description.height = 8;
        description.pixelFlags = kDdsFourCC;
        description.fourCC = test.fourCC;
        // A DX10 file would carry its extended header first; it is refused
        // before that matters.
        const Bytes file = MakeDds(description, Bytes(4 * test.blockBytes + 20, 0x55));
        const DAL_GLSL_LoadedTexture loaded = LoadDDS2D(file.data(), file.size(), false);
        EXPECT_EQ(loaded.format, test.format);
        EXPECT_EQ(loaded.name != 0, test.format != 0);
        if (loaded.name != 0)
            Drop(loaded);
    }
    EXPECT_EQ(device_->GetTextureMemory(), baseline_);
}

TEST_F(ImageLoadersTest, DdsMipCountsFollowTheFileAndTheRequest)
{
    DdsDescription description;
    description.width = 256;
    description.height = 16;
    description.pixelFlags = kDdsFourCC;
    description.fourCC = "DXT1";
    Bytes chain;
    // Sides are rounded up to whole blocks and never go under 1. Level 0 is 64 * 4 * 8 = 2048
    // bytes, level 5 (8 by 1) is 2 * 1 * 8 = 16, and the last three take 8 each.
    for (std::uint32_t level = 0; level < 9; ++level)
        chain.resize(chain.size() + ((std::max(1u, 256u >> level) + 3) / 4) * ((std::max(1u, 16u >> level) + 3) / 4) * 8);
    description.mipCount = 9;
    const Bytes file = MakeDds(description, chain);
    for (const bool topOnly : {true, false})
    {
        const DAL_GLSL_LoadedTexture loaded = LoadDDS2D(file.data(), file.size(), topOnly);
        ASSERT_NE(loaded.name, 0u);
        EXPECT_EQ(loaded.mipCount, topOnly ? 1u : 9u);
        Drop(loaded);
    }
    // One byte short of the last level: refused.
    const Bytes cut(file.begin(), file.end() - 1);
    EXPECT_EQ(LoadDDS2D(cut.data(), cut.size(), false).name, 0u);
    // A count far past the data.
    description.mipCount = 0xFFFFFFFF;
    const Bytes huge = MakeDds(description, chain);
    // The count is not trimmed to the nine levels present; the file is refused as a whole.
    EXPECT_EQ(LoadDDS2D(huge.data(), huge.size(), false).name, 0u);

    // Zero in the header counts as one level, even though the data holds the whole chain.
    description.mipCount = 0;
    const Bytes noCount = MakeDds(description, chain);
    const DAL_GLSL_LoadedTexture loaded = LoadDDS2D(noCount.data(), noCount.size(), false);
    EXPECT_EQ(loaded.mipCount, 1u);
    Drop(loaded);
}

// With a red mask of 0xFF0000 in little-endian data, red is a texel's third byte: the stored 10,
// 20, 30 is blue, green, red and must read back as 30, 20, 10.
TEST_F(ImageLoadersTest, BgrDdsIsUploadedInRgbOrder)
{
    DdsDescription description;
    description.width = 2;
    description.height = 1;
    description.pixelFlags = kDdsRgb;
    description.bits = 24;
    description.redMask = 0xFF0000;
    const Bytes file = MakeDds(description, Bytes{10, 20, 30, 40, 50, 60, 0, 0});
    // Kept for the comparison below: swapping red and blue in place would change the input.
    const Bytes original = file;
    const DAL_GLSL_LoadedTexture loaded = LoadDDS2D(file.data(), file.size(), false);
    ASSERT_NE(loaded.name, 0u);
    EXPECT_EQ(ReadLevel0(GL_TEXTURE_2D, loaded.name, 2, 1), (Bytes{30, 20, 10, 255, 60, 50, 40, 255}));
    // The caller's bytes stay as they were.
    EXPECT_EQ(file, original);
    Drop(loaded);
}

// One-byte texels lie in rows without padding; GL must not read them as
// rows of four, which would take the second row from the wrong place and
// read past the level's last byte.
TEST_F(ImageLoadersTest, AlphaDdsRowsArePacked)
{
    DdsDescription description;
    description.width = 3;
    description.height = 2;
    description.pixelFlags = kDdsAlpha;
    description.bits = 8;
    description.alphaMask = 0xFF;
    // Two rows of three bytes. Read as rows of four, the second would begin at 50 instead of 40.
    const Bytes plain = MakeDds(description, Bytes{10, 20, 30, 40, 50, 60});
    description.depth = 2;
    description.caps2 = kDdsVolume;
    const Bytes volume = MakeDds(description, Bytes{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120});
    const Bytes expected{10, 0, 0, 255, 20, 0, 0, 255, 30, 0, 0, 255, 40, 0, 0, 255, 50, 0, 0, 255, 60, 0, 0, 255};

    const DAL_GLSL_LoadedTexture loaded = LoadDDS2D(plain.data(), plain.size(), false);
    ASSERT_NE(loaded.name, 0u);
    // Read back without the swizzle: red holds the alpha values.
    EXPECT_EQ(ReadLevel0(GL_TEXTURE_2D, loaded.name, 3, 2), expected);
    Drop(loaded);

    const DAL_GLSL_LoadedTexture loadedVolume = LoadDDSVolume(volume.data(), volume.size(), false);
    ASSERT_NE(loadedVolume.name, 0u);
    // Height 2 * 2 makes room for both slices, 48 bytes; the first 24 are slice 0 and match the
    // flat texture.
    const Bytes slices = ReadLevel0(GL_TEXTURE_3D, loadedVolume.name, 3, 2 * 2);
    EXPECT_EQ(Bytes(slices.begin(), slices.begin() + 24), expected);
    // The last texel, number 11, starts at byte 11 * 4 = 44.
    EXPECT_EQ(slices[44], 120);
    Drop(loadedVolume);
}

// A DDS file of the wrong kind must be refused by each of the three loaders. Header bytes are
// patched directly, at offsets counted from the start of the file, magic included.
TEST_F(ImageLoadersTest, DdsKindsMustMatchTheLoader)
{
    const TestPicture face = TestPicture::Pattern(4, 4, false);
    Bytes cube = MakeDds32(face, true);
    for (int i = 0; i < 5; ++i)
        cube.insert(cube.end(), face.rgba.begin(), face.rgba.end());
    // Sets the second caps word to 0xFE00: the cube bit 0x200 plus the six face bits.
    cube[112] = 0x00, cube[113] = 0xFE;
    Bytes flatCube = cube;
    // Height 2 against width 4: cube faces have to be square.
    flatCube[12] = 2;
    // A 4 by 8 picture has as many texels as two 4 by 4 slices, so setting height 4, depth 2 and
    // the volume bit 0x200000 makes it a volume without touching the data.
    Bytes volume = MakeDds32(TestPicture::Pattern(4, 8, false), true);
    volume[12] = 4;
    volume[24] = 2;
    volume[114] = 0x20;

    EXPECT_EQ(LoadDDS2D(cube.data(), cube.size(), false).name, 0u);
    EXPECT_EQ(LoadDDS2D(volume.data(), volume.size(), false).name, 0u);
    EXPECT_EQ(LoadDDSCube(flatCube.data(), flatCube.size(), false).name, 0u);
    EXPECT_EQ(LoadDDSCube(volume.data(), volume.size(), false).name, 0u);
    EXPECT_EQ(LoadDDSVolume(cube.data(), cube.size(), false).name, 0u);
    EXPECT_EQ(device_->GetTextureMemory(), baseline_);

    const DAL_GLSL_LoadedTexture loadedCube = LoadDDSCube(cube.data(), cube.size(), false);
    ASSERT_NE(loadedCube.name, 0u);
    EXPECT_EQ(loadedCube.width, 4u);
    EXPECT_EQ(ReadLevel0(GL_TEXTURE_CUBE_MAP, loadedCube.name, 4, 4), face.rgba);
    // One face is 4 * 4 * 4 = 64 bytes, and the counter must include six of them.
    EXPECT_EQ(device_->GetTextureMemory(), baseline_ + 6 * 64);
    Drop(loadedCube, 6);

    const DAL_GLSL_LoadedTexture loadedVolume = LoadDDSVolume(volume.data(), volume.size(), false);
    ASSERT_NE(loadedVolume.name, 0u);
    EXPECT_EQ(loadedVolume.depth, 2u);
    EXPECT_EQ(loadedVolume.height, 4u);
    Drop(loadedVolume);
}
