/*
 * Creates, fills, locks, saves, loads and evicts 2D textures through the device, and checks the
 * results by reading texels or files back. Textures made from a description take uploads and can
 * be saved; named ones come from a file, are shared through the cache and refuse both. Direct GL
 * calls in a test body are made inside a device work scope. Counted() is the running figure for
 * texture memory, so several tests compare it around a step to show that bytes are given back.
 */
#include "dal/Device_OpenGL/DAL_GLSL_Texture2D.h"
#include "support/BlockingJob.h"
#include "support/TextureSandbox.h"

#include <gtest/gtest.h>

namespace
{
class Texture2DTest : public TextureSandbox
{
protected:
    // A refused description leaves the holder empty, which the tests read as false.
    RefHolder<DAL_Texture2D> Make(std::uint32_t width, std::uint32_t height, std::uint32_t mips, DAL_FormatWord format,
                                  bool dynamic = false, bool renderTarget = false, bool staging = false)
    {
        RefHolder<DAL_Texture2D> texture;
        device_->CreateTexture2D(&texture, width, height, mips, format, dynamic, renderTarget, false, staging, 0, 0);
        return texture;
    }
    RefHolder<DAL_Texture2D> Load(const char* name, bool mipmaps = false, bool async = false)
    {
        RefHolder<DAL_Texture2D> texture;
        device_->LoadTexture2D(&texture, name, mipmaps, async);
        return texture;
    }
    // The cast is unchecked and relies on the fixture's device making GLSL textures.
    static DAL_GLSL_Texture2D& Gl2D(const RefHolder<DAL_Texture2D>& texture)
    {
        return static_cast<DAL_GLSL_Texture2D&>(*texture);
    }
};
} // namespace

TEST_F(Texture2DTest, DescriptionsGiveTheirLevelsAndCountTheirBytes)
{
    const struct
    {
        // Asking for 0 mips means the full chain: 256x64 has 9 levels, since 256 halves to 1 in 8
        // steps, and 5x3 goes 5, 2, 1 in width. Asking for 20 at 16x16 is cut to the 5 that exist.
        std::uint32_t width, height, mips, levels;
    } cases[] = {{256, 64, 0, 9}, {16, 16, 20, 5}, {5, 3, 0, 3}, {256, 256, 1, 1}};
    for (const auto& test : cases)
    {
        SCOPED_TRACE(testing::Message() << test.width << "x" << test.height);
        RefHolder<DAL_Texture2D> texture = Make(test.width, test.height, test.mips, DAL_FORMAT_R8G8B8A8_UNORM);
        ASSERT_TRUE(texture);
        EXPECT_TRUE(texture->IsReady());
        EXPECT_EQ(texture->GetMipCount(), static_cast<std::int32_t>(test.levels));
        EXPECT_EQ(Counted(), static_cast<std::int64_t>(
                                 DAL_GLSL_TextureSize(test.width, test.height, 1, test.levels, DAL_FORMAT_R8G8B8A8_UNORM)));
        texture.Release();
        EXPECT_EQ(Counted(), 0);
    }
    RefHolder<DAL_Texture2D> full = Make(256, 256, 0, DAL_FORMAT_R8G8B8A8_UNORM);
    // The nine levels hold 87381 texels, from 65536 down to 1, at 4 bytes each.
    EXPECT_EQ(Counted(), 349524);
}

TEST_F(Texture2DTest, RefusedDescriptionsGiveNoTexture)
{
    // A block-compressed format cannot be a render target, while the depth format is refused
    // without that flag and accepted with it.
    EXPECT_FALSE(Make(64, 64, 1, DAL_FORMAT_BC1_UNORM, false, true));
    EXPECT_FALSE(Make(64, 64, 1, DAL_FORMAT_D24_UNORM_S8_UINT));
    EXPECT_FALSE(Make(64, 64, 1, DAL_FORMAT_UNKNOWN));
    EXPECT_TRUE(Make(64, 64, 1, DAL_FORMAT_D24_UNORM_S8_UINT, false, true));
    // The one accepted texture was a temporary, already destroyed when its statement ended.
    EXPECT_EQ(Counted(), 0);
}

TEST_F(Texture2DTest, AlphaTexturesReadTheirRedChannelAsAlphaOverWhite)
{
    RefHolder<DAL_Texture2D> texture = Make(4, 2, 1, DAL_FORMAT_A8_UNORM);
    ASSERT_TRUE(texture);
    const Bytes alpha{1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_TRUE(texture->Upload(0, alpha.data(), DAL_FORMAT_A8_UNORM, 4));
    DAL_GLSL_DeviceWorkScope work(Gl());
    const GLuint name = Gl2D(texture).GetGLTexture();
    glBindTexture(GL_TEXTURE_2D, name);
    GLint swizzle[4] = {};
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    GLint internalFormat = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &internalFormat);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Storage is one red byte per texel, and the swizzle turns a sample into (1, 1, 1, red).
    EXPECT_EQ(internalFormat, GL_R8);
    EXPECT_EQ(swizzle[0], GL_ONE);
    EXPECT_EQ(swizzle[1], GL_ONE);
    EXPECT_EQ(swizzle[2], GL_ONE);
    EXPECT_EQ(swizzle[3], GL_RED);
    Bytes back(8);
    // ReadLevel returns the stored bytes, unaffected by the swizzle; a pitch of 0 means tightly
    // packed rows.
    ASSERT_TRUE(Gl2D(texture).ReadLevel(back.data(), 0, 0));
    EXPECT_EQ(back, alpha);
}

TEST_F(Texture2DTest, UploadsFollowThePitchRuleAndReadBack)
{
    const TestPicture picture = TestPicture::Pattern(8, 4, false);
    // A row of 8 texels takes 32 bytes; here the rows start at 0, 64, 128 and 192 with zeroes
    // between them.
    Bytes padded(64 * 4, 0);
    for (std::uint32_t y = 0; y < 4; ++y)
        std::copy(picture.At(0, y), picture.At(0, y) + 32, padded.begin() + y * 64);
    for (const bool dynamic : {false, true})
    {
        SCOPED_TRACE(dynamic ? "dynamic" : "plain");
        RefHolder<DAL_Texture2D> texture = Make(8, 4, 1, DAL_FORMAT_R8G8B8A8_UNORM, dynamic);
        ASSERT_TRUE(texture);
        // Rows 64 bytes apart: only through the unpack buffer.
        EXPECT_EQ(texture->Upload(0, padded.data(), DAL_FORMAT_R8G8B8A8_UNORM, 64), dynamic);
        // Tightly packed rows work for both kinds, so both must read back the same picture.
        ASSERT_TRUE(texture->Upload(0, picture.rgba.data(), DAL_FORMAT_R8G8B8A8_UNORM, 32));
        Bytes back(32 * 4);
        DAL_GLSL_DeviceWorkScope work(Gl());
        // A pitch of 16 cannot hold a 32-byte row and is refused, while 0 and exactly 32 work.
        // Level 1 is refused because the texture has a single level.
        EXPECT_FALSE(Gl2D(texture).ReadLevel(back.data(), 0, 16));
        ASSERT_TRUE(Gl2D(texture).ReadLevel(back.data(), 0, 0));
        EXPECT_EQ(back, picture.rgba);
        ASSERT_TRUE(Gl2D(texture).ReadLevel(back.data(), 0, 32));
        EXPECT_FALSE(Gl2D(texture).ReadLevel(back.data(), 1, 0));
    }
    RefHolder<DAL_Texture2D> texture = Make(8, 4, 1, DAL_FORMAT_R8G8B8A8_UNORM);
    // Without the dynamic flag there is no mapping, so Lock gives null.
    EXPECT_EQ(texture->Lock(kDAL_LockWrite, 0, nullptr), nullptr);
    DAL_Box inverted;
    inverted.left = 4;
    inverted.right = 2;
    inverted.bottom = 1;
    EXPECT_FALSE(texture->UploadRect(0, picture.rgba.data(), DAL_FORMAT_R8G8B8A8_UNORM, 32, inverted));
    DAL_Box rectangle;
    rectangle.left = 2;
    rectangle.right = 4;
    rectangle.top = 1;
    rectangle.bottom = 3;
    // Right and bottom are exclusive: columns 2 to 3 and rows 1 to 2 make 2x2 texels, with a pitch
    // of 2 x 4 = 8.
    const Bytes red(2 * 2 * 4, 0x7F);
    ASSERT_TRUE(texture->UploadRect(0, red.data(), DAL_FORMAT_R8G8B8A8_UNORM, 8, rectangle));
    EXPECT_TRUE(texture->Fill(0, 0x11));
}

TEST_F(Texture2DTest, LockMapsTheLevelsRegionAndUnlockSpecifiesIt)
{
    RefHolder<DAL_Texture2D> texture = Make(4, 4, 0, DAL_FORMAT_R8G8B8A8_UNORM, true);
    ASSERT_TRUE(texture);
    std::uint32_t pitch = 0;
    // A 4x4 chain has levels 0 to 2, so 3 is out of range.
    EXPECT_EQ(texture->Lock(kDAL_LockWrite, 3, &pitch), nullptr);
    auto* level1 = static_cast<std::uint8_t*>(texture->Lock(kDAL_LockWrite, 1, &pitch));
    ASSERT_NE(level1, nullptr);
    // Level 1 is 2x2, so a row is 8 bytes and the whole level 16.
    EXPECT_EQ(pitch, 8u);
    for (int i = 0; i < 16; ++i)
        level1[i] = static_cast<std::uint8_t>(i);
    // The level takes the written bytes at Unlock, so reading back has to come after it.
    texture->Unlock(1);
    Bytes back(16);
    DAL_GLSL_DeviceWorkScope work(Gl());
    ASSERT_TRUE(Gl2D(texture).ReadLevel(back.data(), 1, 0));
    EXPECT_EQ(back, (Bytes{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
}

TEST_F(Texture2DTest, CompressedLevelsSaveTheBlocksAsStored)
{
    RefHolder<DAL_Texture2D> texture = Make(8, 8, 1, DAL_FORMAT_BC1_UNORM);
    ASSERT_TRUE(texture);
    // BC1 packs 4x4 texels into 8 bytes, so 8x8 texels are 4 blocks, 32 bytes in total.
    Bytes blocks(32);
    // Steps of 9 give 32 different bytes even where they wrap (29 x 9 = 261 becomes 5), so a
    // misplaced block would show.
    for (std::size_t i = 0; i < blocks.size(); ++i)
        blocks[i] = static_cast<std::uint8_t>(i * 9);
    ASSERT_TRUE(texture->Upload(0, blocks.data(), DAL_FORMAT_BC1_UNORM, 0));
    RefHolder<DAL_Texture> plain(texture);
    ASSERT_TRUE(device_->SaveTexture("saved.dds", plain, 1));
    const std::string file = ReadFile("saved.dds");
    // The DDS magic and header take 128 bytes, and the format code sits at offset 84.
    ASSERT_EQ(file.size(), 128u + 32);
    EXPECT_EQ(file.substr(84, 4), "DXT1");
    EXPECT_EQ(Bytes(file.begin() + 128, file.end()), blocks);
    // PNG has no form for BC1 blocks, and the save is refused rather than decoding them.
    EXPECT_FALSE(device_->SaveTexture("saved.png", plain, 1));
    EXPECT_EQ(Counted(), 32);
}

TEST_F(Texture2DTest, SavedLevelsGoToAnUncompressedDdsFile)
{
    const TestPicture picture = TestPicture::Pattern(4, 4, false);
    RefHolder<DAL_Texture2D> texture = Make(4, 4, 0, DAL_FORMAT_R8G8B8A8_UNORM);
    ASSERT_TRUE(texture->Upload(0, picture.rgba.data(), DAL_FORMAT_R8G8B8A8_UNORM, 16));
    // Taken before the save to show that saving leaves no extra counted bytes behind.
    const std::int64_t counted = Counted();
    ASSERT_TRUE(device_->SaveTexture("levels.dds", RefHolder<DAL_Texture>(texture), 1));
    EXPECT_EQ(Counted(), counted);
    const std::string file = ReadFile("levels.dds");
    // Levels of 4x4, 2x2 and 1x1 follow the header, largest first, with 64, 16 and 4 bytes; the
    // level count is at offset 28.
    EXPECT_EQ(file.size(), 128u + 64 + 16 + 4);
    EXPECT_EQ(Bytes(file.begin() + 128, file.begin() + 192), picture.rgba);
    EXPECT_EQ(static_cast<std::uint8_t>(file[28]), 3);
}

// The DDS file names its channels by masks; read back, red stays red.
TEST_F(Texture2DTest, ASavedRgbaDdsLoadsBackWithItsColours)
{
    const TestPicture picture = TestPicture::Pattern(4, 2, false);
    RefHolder<DAL_Texture2D> texture = Make(4, 2, 1, DAL_FORMAT_R8G8B8A8_UNORM);
    ASSERT_TRUE(texture->Upload(0, picture.rgba.data(), DAL_FORMAT_R8G8B8A8_UNORM, 16));
    ASSERT_TRUE(device_->SaveTexture("round.dds", RefHolder<DAL_Texture>(texture), 0));
    RefHolder<DAL_Texture2D> loaded = Load("round.dds");
    ASSERT_EQ(loaded->GetWidth(), 4u);
    EXPECT_EQ(ReadTexels(GL_TEXTURE_2D, Gl2D(loaded).GetGLTexture(), 4, 2), picture.rgba);
}

TEST_F(Texture2DTest, NamedTexturesLoadTheirFileOrThePlaceholder)
{
    const TestPicture picture = TestPicture::Pattern(6, 4, false);
    WriteFile("picture.png", EncodePngRgba(picture));
    // Real PNG bytes under a .jpeg name: valid contents do not keep this file from ending up as
    // the placeholder.
    WriteFile("picture.jpeg", EncodePngRgba(picture));
    // A DDS marked as a cube map in its header, which a 2D load does not accept.
    Bytes cube = MakeDds32(TestPicture::Pattern(2, 2, true), true);
    cube[113] = 0xFE;
    WriteFile("cube.dds", cube);

    // The name differs in case from the file written above and still finds it.
    RefHolder<DAL_Texture2D> loaded = Load("Picture.PNG");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetWidth(), 6u);
    EXPECT_EQ(loaded->GetFormat(), DAL_FORMAT_R8G8B8A8_UNORM);
    EXPECT_EQ(ReadTexels(GL_TEXTURE_2D, Gl2D(loaded).GetGLTexture(), 6, 4), picture.rgba);
    // Case and slashes do not make another texture; mipmaps do.
    EXPECT_EQ(Load("picture.png").Get(), loaded.Get());
    RefHolder<DAL_Texture2D> mipmapped = Load("picture.png", true);
    EXPECT_NE(mipmapped.Get(), loaded.Get());
    // 6x4 halves to 3x2 and then to 1x1.
    EXPECT_EQ(mipmapped->GetMipCount(), 3);
    // Named textures take no uploads and are not read or saved through the device.
    EXPECT_FALSE(loaded->Upload(0, picture.rgba.data(), DAL_FORMAT_R8G8B8A8_UNORM, 24));
    EXPECT_FALSE(device_->SaveTexture("named.dds", RefHolder<DAL_Texture>(loaded), 1));

    for (const char* name : {"picture.jpeg", "missing.png", "cube.dds"})
    {
        SCOPED_TRACE(name);
        RefHolder<DAL_Texture2D> placeholder = Load(name);
        // A failed load still gives a ready, usable texture: 4x4 opaque white, 64 bytes of 0xFF.
        ASSERT_TRUE(placeholder->IsReady());
        EXPECT_EQ(placeholder->GetFormat(), DAL_FORMAT_R8G8B8A8_UNORM);
        EXPECT_EQ(placeholder->GetMipCount(), 1);
        EXPECT_EQ(placeholder->GetWidth(), 4u);
        EXPECT_EQ(ReadTexels(GL_TEXTURE_2D, Gl2D(placeholder).GetGLTexture(), 4, 4), Bytes(64, 0xFF));
    }
}

TEST_F(Texture2DTest, AsyncLoadsReportNothingUntilReady)
{
    WriteFile("late.tga", MakeTga(TestPicture::Pattern(8, 2, true), 24));
    BlockingJob blocker;
    // Keeping the loader busy makes the not-ready state certain; otherwise the load could finish
    // before the checks.
    blocker.HoldLoader();
    RefHolder<DAL_Texture2D> texture = Load("late.tga", false, true);
    ASSERT_TRUE(texture);
    EXPECT_FALSE(texture->IsReady());
    EXPECT_EQ(texture->GetWidth(), 0u);
    EXPECT_EQ(texture->GetMipCount(), -1);
    EXPECT_EQ(texture->GetFormat(), 0u);
    EXPECT_EQ(Gl2D(texture).GetGLTexture(), 0u);
    // Must come before WaitReady, which would otherwise wait for a load that the held loader
    // cannot start.
    blocker.Open();
    EXPECT_TRUE(texture->WaitReady());
    EXPECT_EQ(texture->GetWidth(), 8u);
    EXPECT_NE(Gl2D(texture).GetGLTexture(), 0u);
}

TEST_F(Texture2DTest, MemoryCountReturnsAfterEvictionReloadAndRelease)
{
    WriteFile("counted.bmp", MakeBmp24(TestPicture::Pattern(16, 8, true), false));
    RefHolder<DAL_Texture2D> texture = Load("counted.bmp");
    const std::int64_t loaded = Counted();
    // The file has 24 bits per pixel, but the texture is counted at 4 bytes per texel, 512 in
    // total.
    EXPECT_EQ(loaded, 16 * 8 * 4);
    DAL_GLSL_Texture2D& gl = Gl2D(texture);
    // Eviction gives back the memory while the texture still reports itself ready.
    gl.Evict();
    EXPECT_EQ(Counted(), 0);
    EXPECT_TRUE(texture->IsReady());
    // The next bind queues the reload; the loader thread may finish it
    // before the bind returns, so only the settled state is checked.
    gl.GetGLTexture();
    gl.WaitUntilDone();
    EXPECT_NE(gl.GetGLTexture(), 0u);
    EXPECT_EQ(Counted(), loaded);
    device_->ReloadTexture("COUNTED.bmp");
    EXPECT_EQ(Counted(), loaded);
    // Released, the texture waits in the cache until a purge.
    DAL_GLSL_Texture2D* kept = &gl;
    texture.Release();
    EXPECT_EQ(Counted(), loaded);
    // The lookup revives the released texture, and the temporary holder lets it go again at the
    // end of the statement, so the purge can destroy it.
    EXPECT_EQ(Load("counted.bmp").Get(), kept);
    device_->PurgeUnused(0);
    EXPECT_EQ(Counted(), 0);
}
