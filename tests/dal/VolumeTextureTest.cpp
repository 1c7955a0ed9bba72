/*
 * Checks OpenGL volume textures: the level chain, whole and box uploads, locking, loading by name
 * and saving. Texels go in through the device interface and are read back either by the texture's
 * own ReadLevel or straight from GL, so uploads are checked independently of the code that made
 * them. Most cases also compare the counted texture memory with the expected bytes and see it
 * return to zero. Direct GL calls and level reads are made inside a device work scope.
 */
#include "dal/Device_OpenGL/DAL_GLSL_Texture3D.h"
#include "support/TextureSandbox.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
constexpr DAL_FormatWord kRgba = DAL_FORMAT_R8G8B8A8_UNORM;

class VolumeTextureTest : public TextureSandbox
{
protected:
    // The cast is unchecked and holds because this fixture's device is the OpenGL one.
    DAL_GLSL_Texture3D& AsGl(RefHolder<DAL_Texture3D>& texture) { return static_cast<DAL_GLSL_Texture3D&>(*texture); }

    // Level 0 of a GL volume as RGBA bytes, slice after slice.
    Bytes ReadVolume(GLuint texture, std::uint32_t width, std::uint32_t height, std::uint32_t depth)
    {
        DAL_GLSL_DeviceWorkScope work(Gl());
        Bytes texels(std::size_t{width} * height * depth * 4);
        glBindTexture(GL_TEXTURE_3D, texture);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_3D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        // Puts back GL's default alignment, since pack state outlives this call.
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glBindTexture(GL_TEXTURE_3D, 0);
        return texels;
    }

    // Asks GL itself for the depth of levels 0 to levels - 1. A level that was never allocated
    // shows up as depth 0.
    std::vector<GLint> LevelDepths(GLuint texture, std::int32_t levels)
    {
        DAL_GLSL_DeviceWorkScope work(Gl());
        std::vector<GLint> depths;
        glBindTexture(GL_TEXTURE_3D, texture);
        for (GLint level = 0; level < levels; ++level)
        {
            GLint depth = 0;
            glGetTexLevelParameteriv(GL_TEXTURE_3D, level, GL_TEXTURE_DEPTH, &depth);
            depths.push_back(depth);
        }
        glBindTexture(GL_TEXTURE_3D, 0);
        return depths;
    }
};

// Bytes that climb by 7 and wrap at 256: Sequence(4, 200) is 200, 207, 214, 221. As 7 is odd, no
// value repeats within 256 bytes, so a misplaced row or slice shows.
Bytes Sequence(std::size_t size, std::uint8_t start)
{
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(start + i * 7);
    return bytes;
}
} // namespace

TEST_F(VolumeTextureTest, LevelsHalveEveryAxisAndTheDepthDoesNotLengthenTheChain)
{
    RefHolder<DAL_Texture3D> volume;
    // A level count of 0 asks for the full chain. 64 halves down to 1 in 7 levels, while the depth
    // of 8 reaches 1 at level 3 and stays there.
    device_->CreateTexture3D(&volume, 64, 64, 8, 0, kRgba, false, false, false, false, 0);
    ASSERT_TRUE(volume);
    EXPECT_EQ(volume->GetMipCount(), 7);
    EXPECT_EQ(volume->GetDepth(), 8u);
    EXPECT_EQ(volume->GetImageDepth(), 8u);
    EXPECT_EQ(LevelDepths(AsGl(volume).GetGLTexture(), 7), (std::vector<GLint>{8, 4, 2, 1, 1, 1, 1}));
    EXPECT_EQ(Counted(), static_cast<std::int64_t>(DAL_GLSL_TextureSize(64, 64, 8, 7, kRgba)));
    volume.Release();
    // An unnamed volume gives its bytes back at the last release, with no purge needed.
    EXPECT_EQ(Counted(), 0);

    RefHolder<DAL_Texture3D> flat;
    // A depth of 0 is refused, and the failed attempt must leave nothing counted.
    device_->CreateTexture3D(&flat, 4, 4, 0, 1, kRgba, false, false, false, false, 0);
    EXPECT_FALSE(flat);
    EXPECT_EQ(Counted(), 0);
}

// Every slice of every level reads back as uploaded, with and without the
// unpack buffer behind Lock.
TEST_F(VolumeTextureTest, EachLevelReadsBackWhatWasUploaded)
{
    for (const bool dynamic : {false, true})
    {
        SCOPED_TRACE(dynamic ? "dynamic" : "plain");
        RefHolder<DAL_Texture3D> volume;
        // The sizes run 4x2x4, 2x1x2, 1x1x1, hence three levels.
        device_->CreateTexture3D(&volume, 4, 2, 4, 0, kRgba, dynamic, false, false, false, 0);
        ASSERT_TRUE(volume);
        ASSERT_EQ(volume->GetMipCount(), 3);
        for (std::uint32_t level = 0; level < 3; ++level)
        {
            // Each axis stops at 1 by itself: at level 2 the height would be 2 >> 2 = 0.
            const std::uint32_t w = std::max(1u, 4u >> level);
            const std::uint32_t h = std::max(1u, 2u >> level);
            const std::uint32_t d = std::max(1u, 4u >> level);
            // Start values 0, 50 and 100 make the levels differ, so data that lands in the wrong
            // level is noticed.
            const Bytes texels = Sequence(std::size_t{w} * h * d * 4, static_cast<std::uint8_t>(level * 50));
            // Without the unpack buffer GL takes packed rows only.
            if (!dynamic)
            {
                // Four bytes of padding per row must be refused outright; texels holds packed rows
                // only.
                EXPECT_FALSE(volume->Upload(level, texels.data(), kRgba, w * 4 + 4, w * h * 4));
            }
            ASSERT_TRUE(volume->Upload(level, texels.data(), kRgba, w * 4, w * h * 4));
            DAL_GLSL_DeviceWorkScope work(Gl());
            const std::size_t sliceBytes = std::size_t{w} * h * 4;
            for (std::uint32_t slice = 0; slice < d; ++slice)
            {
                Bytes back(sliceBytes);
                // A pitch of 0 means packed rows.
                ASSERT_TRUE(AsGl(volume).ReadLevel(back.data(), level, slice, 0));
                EXPECT_EQ(back, Bytes(texels.begin() + static_cast<std::ptrdiff_t>(slice * sliceBytes),
                                      texels.begin() + static_cast<std::ptrdiff_t>((slice + 1) * sliceBytes)));
            }
            Bytes ignored(sliceBytes);
            // Slices count from 0, so d is the first one past the end. The next call asks for a
            // pitch that is no whole number of texels.
            EXPECT_FALSE(AsGl(volume).ReadLevel(ignored.data(), level, d, 0));
            EXPECT_FALSE(AsGl(volume).ReadLevel(ignored.data(), level, 0, w * 4 + 1));
        }
        Bytes ignored(64);
        DAL_GLSL_DeviceWorkScope work(Gl());
        // Three levels exist, 0 to 2, so level 3 must be refused.
        EXPECT_FALSE(AsGl(volume).ReadLevel(ignored.data(), 3, 0, 0));
    }
    EXPECT_EQ(Counted(), 0);
}

TEST_F(VolumeTextureTest, BoxUploadsLandInTheirSlicesAndLocksGivePitches)
{
    for (const bool dynamic : {false, true})
    {
        SCOPED_TRACE(dynamic ? "dynamic" : "plain");
        RefHolder<DAL_Texture3D> volume;
        device_->CreateTexture3D(&volume, 4, 4, 4, 1, kRgba, dynamic, false, false, false, 0);
        ASSERT_TRUE(volume);
        const Bytes zero(4 * 4 * 4 * 4, 0);
        // A new volume's texels are undefined in GL, so they are cleared to make the whole-volume
        // comparison below meaningful.
        ASSERT_TRUE(volume->Upload(0, zero.data(), kRgba, 16, 64));
        // Two texels wide, one row, slices 2 and 3.
        DAL_Box box;
        box.left = 1;
        // Right, bottom and back are exclusive: 1 to 3 covers texels 1 and 2.
        box.right = 3;
        box.top = 2;
        box.bottom = 3;
        box.front = 2;
        box.back = 4;
        const Bytes patch = Sequence(2 * 1 * 2 * 4, 1);
        // The patch is tight: a row is 2 * 4 = 8 bytes, and with one row per slice the slice pitch
        // is 8 too.
        ASSERT_TRUE(volume->UploadBox(0, patch.data(), kRgba, 8, 8, box));
        DAL_Box outside = box;
        // One slice beyond the volume's depth of 4, which must fail the call.
        outside.back = 5;
        EXPECT_FALSE(volume->UploadBox(0, patch.data(), kRgba, 8, 8, outside));

        Bytes expected = zero;
        // With 64 bytes per slice and 16 per row, the patch's first slice starts at 2 * 64 + 2 *
        // 16 + 4 = 164 and its second at 228.
        for (std::uint32_t z = 0; z < 2; ++z)
            std::copy_n(patch.begin() + z * 8, 8, expected.begin() + (2 + z) * 64 + 2 * 16 + 4);
        EXPECT_EQ(ReadVolume(AsGl(volume).GetGLTexture(), 4, 4, 4), expected);

        std::uint32_t rowPitch = 0;
        std::uint32_t slicePitch = 0;
        void* mapped = volume->Lock(kDAL_LockRead, 0, &rowPitch, &slicePitch);
        // Locking works for dynamic volumes only; a plain one returns null and must not be
        // unlocked.
        EXPECT_EQ(mapped != nullptr, dynamic);
        if (mapped != nullptr)
        {
            EXPECT_EQ(rowPitch, 16u);
            EXPECT_EQ(slicePitch, 64u);
            volume->Unlock(0);
        }
    }
}

TEST_F(VolumeTextureTest, NamedVolumesTakeOnlyDdsVolumesElseTheWhitePlaceholder)
{
    const TestPicture slices = TestPicture::Pattern(4, 8, false);
    // Turns a flat 4x8 picture into a volume by editing header bytes. The texels stay as they are:
    // 8 rows of 4 become 2 slices of 4 rows, 128 bytes in all.
    Bytes file = MakeDds32(slices, true);
    file[12] = 4;   // height 4, the picture's rows making two slices
    file[24] = 2;   // depth 2
    // The caps2 field is little-endian and starts at byte 112, so 0x20 in byte 114 sets 0x200000.
    file[114] = 0x20; // caps2 volume
    WriteFile("fog.dds", file);
    WriteFile("fog.png", EncodePngRgba(slices));

    RefHolder<DAL_Texture3D> fog;
    device_->LoadTexture3D(&fog, "fog.dds", false, false);
    ASSERT_TRUE(fog->IsReady());
    EXPECT_EQ(fog->GetDepth(), 2u);
    EXPECT_EQ(fog->GetHeight(), 4u);
    EXPECT_EQ(ReadVolume(AsGl(fog).GetGLTexture(), 4, 4, 2), slices.rgba);
    EXPECT_EQ(Counted(), 4 * 4 * 2 * 4);
    fog.Release();
    // A named volume is purged before its bytes are expected to be gone, where the unnamed ones
    // above need only the release.
    device_->PurgeUnused(0);
    EXPECT_EQ(Counted(), 0);

    for (const char* name : {"fog.png", "none.dds"})
    {
        SCOPED_TRACE(name);
        RefHolder<DAL_Texture3D> placeholder;
        device_->LoadTexture3D(&placeholder, name, true, false);
        ASSERT_TRUE(placeholder->IsReady());
        EXPECT_EQ(placeholder->GetWidth(), 4u);
        EXPECT_EQ(placeholder->GetHeight(), 4u);
        EXPECT_EQ(placeholder->GetDepth(), 4u);
        EXPECT_EQ(placeholder->GetMipCount(), 1);
        EXPECT_EQ(placeholder->GetFormat(), kRgba);
        EXPECT_EQ(Counted(), 256);
        // 4 * 4 * 4 texels of 4 bytes, all opaque white.
        EXPECT_EQ(ReadVolume(AsGl(placeholder).GetGLTexture(), 4, 4, 4), Bytes(256, 0xFF));
        Bytes ignored(64);
        DAL_GLSL_DeviceWorkScope work(Gl());
        // Level 0 and slice 0 exist in GL, yet the placeholder refuses to be read as if it were
        // loaded content.
        EXPECT_FALSE(AsGl(placeholder).ReadLevel(ignored.data(), 0, 0, 0));
        placeholder.Release();
        device_->PurgeUnused(0);
        EXPECT_EQ(Counted(), 0);
    }
}

TEST_F(VolumeTextureTest, SaveWritesEveryLevelOfWholeVolumes)
{
    RefHolder<DAL_Texture3D> volume;
    device_->CreateTexture3D(&volume, 2, 2, 2, 0, kRgba, false, false, false, false, 0);
    ASSERT_TRUE(volume);
    // Level 0 takes 2 * 2 * 2 * 4 = 32 bytes and level 1, a single texel, takes 4.
    const Bytes level0 = Sequence(32, 3);
    const Bytes level1 = Sequence(4, 200);
    ASSERT_TRUE(volume->Upload(0, level0.data(), kRgba, 8, 16));
    ASSERT_TRUE(volume->Upload(1, level1.data(), kRgba, 4, 4));
    // Through the device, as the renderer saves and reads textures.
    ASSERT_TRUE(device_->SaveTexture("volume.dds", RefHolder<DAL_Texture>(volume), 1));
    Bytes slice1(16);
    {
        DAL_GLSL_DeviceWorkScope work(Gl());
        // Level 0, slice 1, packed rows: the second half of the 32 bytes.
        ASSERT_TRUE(device_->ReadTextureData(slice1.data(), RefHolder<DAL_Texture>(volume), 0, 1, 0));
    }
    EXPECT_EQ(slice1, Bytes(level0.begin() + 16, level0.end()));
    const std::string file = ReadFile("volume.dds");
    // A DDS header is 128 bytes with its magic; the two levels follow with no padding between
    // them.
    ASSERT_EQ(file.size(), 128u + 32 + 4);
    Bytes expected = level0;
    expected.insert(expected.end(), level1.begin(), level1.end());
    EXPECT_EQ(Bytes(file.begin() + 128, file.end()), expected);
    EXPECT_EQ(static_cast<std::uint8_t>(file[24]), 2); // depth
    volume.Release();
    EXPECT_EQ(Counted(), 0);
}
