/*
 * Round trips through the DX11 device's cube, volume and one-row textures: a texture is created or
 * loaded, filled by an upload, a lock or a file, then read back and compared byte for byte. The
 * device, the file helpers, the read-back and the byte counter come from the sandbox fixture, so
 * these tests add only creation helpers and casts to the DX11 classes. Expected sizes and pitches
 * count four bytes a texel. Refused calls are recognised by false, a null pointer or an empty
 * holder. The counter is compared with zero only after the holders have been released.
 */
#include "dal/Device_DX11/DAL_DX11_Texture1D.h"
#include "dal/Device_DX11/DAL_DX11_Texture3D.h"
#include "dal/Device_DX11/DAL_DX11_TextureCUBE.h"
#include "support/DX11TextureSandbox.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
class DX11VolumeCubeAnd1DTest : public DX11TextureSandbox
{
protected:
    // The result of the create call is not looked at here. A refused request reaches the caller as
    // an empty holder, so test the holder before using it.
    RefHolder<DAL_TextureCUBE> MakeCube(std::uint32_t edge, std::uint32_t mips, bool dynamic = false,
                                        bool staging = false)
    {
        RefHolder<DAL_TextureCUBE> cube;
        device_->CreateTextureCUBE(&cube, edge, mips, DAL_FORMAT_R8G8B8A8_UNORM, dynamic, false, false, staging, 0);
        return cube;
    }
    RefHolder<DAL_Texture3D> MakeVolume(std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                                        std::uint32_t mips, bool dynamic = false)
    {
        RefHolder<DAL_Texture3D> volume;
        device_->CreateTexture3D(&volume, width, height, depth, mips, DAL_FORMAT_R8G8B8A8_UNORM, dynamic, false,
                                 false, false, 0);
        return volume;
    }
    // Reaches members that only the DX11 class offers, such as the shader resource view. The cast
    // is unchecked and the holder is dereferenced, so it must not be empty and must come from the
    // DX11 device.
    static DAL_DX11_TextureCUBE& Cube(const RefHolder<DAL_TextureCUBE>& cube)
    {
        return static_cast<DAL_DX11_TextureCUBE&>(*cube);
    }
    static DAL_DX11_Texture3D& Volume(const RefHolder<DAL_Texture3D>& volume)
    {
        return static_cast<DAL_DX11_Texture3D&>(*volume);
    }
};

// Fills a buffer with start, start + 5, start + 10 and so on, modulo 256. As 5 and 256 share no
// factor, the values repeat only after 256 bytes, so a wrong offset shows up in a comparison. With
// start 1, the 16-byte faces of a 2 x 2 cube begin with 1, 81, 161, 241, 65 and 145, all
// different.
Bytes NumberedVolumeBytes(std::size_t size, std::uint8_t start)
{
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(start + i * 5);
    return bytes;
}
} // namespace

// A flat 4 x 4 picture is neither a cube, a volume nor a row. The loaders still hand out a ready
// texture of their own kind, four texels along each dimension and filled with 0xFF, so callers get
// something they can bind.
TEST_F(DX11VolumeCubeAnd1DTest, FilesOfAnotherKindGiveEachLoaderItsWhiteFallback)
{
    WriteFile("flat.png", EncodePngRgba(TestPicture::Pattern(4, 4, true)));

    RefHolder<DAL_TextureCUBE> cube;
    device_->LoadTextureCUBE(&cube, "flat.png", false, false);
    ASSERT_TRUE(cube && cube->IsReady());
    EXPECT_EQ(cube->GetWidth(), 4u);
    EXPECT_EQ(cube->GetMipCount(), 1);
    EXPECT_EQ(Cube(cube).GetShaderResourceView()->GetDesc().viewDimension, d3d11::kSrvDimensionTextureCube);
    // The arguments are byte count, mip, then face or slice. Face 5 is the last one, which shows
    // that the white fill reaches the end of the cube.
    EXPECT_EQ(ReadBack(RefHolder<DAL_Texture>(cube), 64, 0, 5), Bytes(64, 0xFF));

    RefHolder<DAL_Texture3D> volume;
    device_->LoadTexture3D(&volume, "flat.png", false, false);
    ASSERT_TRUE(volume && volume->IsReady());
    EXPECT_EQ(volume->GetWidth(), 4u);
    EXPECT_EQ(volume->GetHeight(), 4u);
    EXPECT_EQ(volume->GetDepth(), 4u);
    EXPECT_EQ(ReadBack(RefHolder<DAL_Texture>(volume), 64, 0, 3), Bytes(64, 0xFF));

    RefHolder<DAL_Texture1D> row;
    device_->LoadTexture1D(&row, "flat.png", false);
    ASSERT_TRUE(row && row->IsReady());
    EXPECT_EQ(row->GetWidth(), 4u);
    EXPECT_EQ(ReadBack(RefHolder<DAL_Texture>(row), 16), Bytes(16, 0xFF));
    EXPECT_EQ(DAL_FormatValue(row->GetFormat()), DAL_FORMAT_R8G8B8A8_UNORM);
    // The cube holds six faces of 4 x 4 x 4 = 64 bytes, the volume four slices of 64 and the row 4
    // x 4 = 16, together 656. The three holders are still alive here, so all of them count.
    EXPECT_EQ(Counted(), 64 * 6 + 256 + 16);
}

TEST_F(DX11VolumeCubeAnd1DTest, DdsCubeMapsAndVolumesLoadEveryFaceAndSlice)
{
    DdsDescription cubeFile;
    cubeFile.width = cubeFile.height = 2;
    cubeFile.caps2 = kDdsCube;
    cubeFile.pixelFlags = kDdsRgb | kDdsAlphaPixels;
    cubeFile.bits = 32;
    cubeFile.redMask = 0xFF;
    cubeFile.alphaMask = 0xFF000000;
    // A 2 x 2 face takes 16 bytes, and the file holds the six faces one after another. Face 3 is
    // therefore bytes 48 to 63, the range compared below.
    const Bytes faces = NumberedVolumeBytes(6 * 16, 1);
    WriteFile("sky.dds", MakeDds(cubeFile, faces));
    RefHolder<DAL_TextureCUBE> cube;
    device_->LoadTextureCUBE(&cube, "sky.dds", true, false);
    ASSERT_EQ(cube->GetWidth(), 2u);
    EXPECT_EQ(ReadBack(RefHolder<DAL_Texture>(cube), 16, 0, 3), Bytes(faces.begin() + 48, faces.begin() + 64));
    // Through the 2D loader the cube map gives the 2D fallback.
    RefHolder<DAL_Texture2D> flat = Load("sky.dds");
    EXPECT_EQ(flat->GetWidth(), 4u);

    // Copying the cube's description keeps the 2 x 2 size and the pixel layout. Only the kind and
    // the depth change, so each slice again takes 16 bytes and slice 2 starts at byte 32.
    DdsDescription volumeFile = cubeFile;
    volumeFile.caps2 = kDdsVolume;
    volumeFile.depth = 3;
    const Bytes slices = NumberedVolumeBytes(3 * 16, 100);
    WriteFile("fog.dds", MakeDds(volumeFile, slices));
    RefHolder<DAL_Texture3D> volume;
    device_->LoadTexture3D(&volume, "fog.dds", false, false);
    ASSERT_EQ(volume->GetDepth(), 3u);
    EXPECT_EQ(ReadBack(RefHolder<DAL_Texture>(volume), 16, 0, 2), Bytes(slices.begin() + 32, slices.end()));
}

TEST_F(DX11VolumeCubeAnd1DTest, CubeFacesLockUploadAndReadBackAndFaceSixIsRefused)
{
    RefHolder<DAL_TextureCUBE> plain = MakeCube(4, 2);
    ASSERT_TRUE(plain);
    EXPECT_EQ(Cube(plain).GetShaderResourceView()->GetDesc().viewDimension, d3d11::kSrvDimensionTextureCube);
    EXPECT_EQ(plain->GetMultisample(), 0u);
    EXPECT_EQ(plain->GetImageWidth(), 4u);
    // Direct3D's dynamic textures hold one slice: a dynamic cube is refused.
    EXPECT_FALSE(MakeCube(8, 1, true));

    // Mip 1 of a cube with edge 4 is 2 x 2: two rows of 8 bytes, 16 in all. Reading face 3 as well
    // shows that the upload to face 4 did not spill into its neighbour.
    const Bytes face = NumberedVolumeBytes(16, 9);
    ASSERT_TRUE(plain->UploadFace(1, 4, face.data(), DAL_FORMAT_R8G8B8A8_UNORM, 8));
    EXPECT_EQ(ReadBack(RefHolder<DAL_Texture>(plain), 16, 1, 4), face);
    EXPECT_EQ(ReadBack(RefHolder<DAL_Texture>(plain), 16, 1, 3), Bytes(16, 0));
    // The buffer is larger than any of the refused calls below would need: the biggest, a whole 4
    // x 4 face at pitch 32, spans at most 128 bytes.
    const Bytes large = NumberedVolumeBytes(1024, 0);
    // Boxes list left, right, top, bottom, front and back, with the upper bounds exclusive. Here x
    // runs from 0 to 3 while mip 1 is only 2 texels wide. The other box fits the mip exactly, so
    // its upload can fail only because of face 6.
    const DAL_Box pastEdge{0, 3, 0, 1, 0, 0};
    const DAL_Box inside{0, 2, 0, 2, 0, 0};
    EXPECT_FALSE(plain->UploadFaceRect(1, 4, large.data(), DAL_FORMAT_R8G8B8A8_UNORM, 64, pastEdge));
    EXPECT_FALSE(plain->UploadFaceRect(1, 6, large.data(), DAL_FORMAT_R8G8B8A8_UNORM, 8, inside));
    EXPECT_FALSE(plain->UploadFace(0, 6, large.data(), DAL_FORMAT_R8G8B8A8_UNORM, 32));
    // The refused uploads must leave the earlier contents as they were, with nothing partly
    // written.
    EXPECT_EQ(ReadBack(RefHolder<DAL_Texture>(plain), 16, 1, 4), face);
    Bytes unread(64);
    EXPECT_FALSE(device_->ReadTextureData(unread.data(), RefHolder<DAL_Texture>(plain), 0, 6, 0));

    RefHolder<DAL_TextureCUBE> staging = MakeCube(4, 1, false, true);
    ASSERT_TRUE(staging);
    std::uint32_t pitch = 0;
    // Valid faces are 0 to 5. The refused lock returns null and so has no matching Unlock.
    EXPECT_EQ(staging->Lock(kDAL_LockWrite, 0, 6, &pitch), nullptr);
    auto* texels = static_cast<std::uint8_t*>(staging->Lock(kDAL_LockWrite, 0, 5, &pitch));
    ASSERT_NE(texels, nullptr);
    EXPECT_EQ(pitch, 16u);
    // At a pitch of 16 the four rows lie back to back, so a single fill of 64 bytes covers the
    // face. The face is unlocked before it is read back.
    std::fill(texels, texels + 64, 0x3C);
    staging->Unlock(0, 5);
    EXPECT_EQ(ReadBack(RefHolder<DAL_Texture>(staging), 64, 0, 5), Bytes(64, 0x3C));
}

TEST_F(DX11VolumeCubeAnd1DTest, VolumeSlicesAreCheckedAgainstTheMipsDepth)
{
    RefHolder<DAL_Texture3D> volume = MakeVolume(8, 8, 8, 2);
    ASSERT_TRUE(volume);
    // Mip 1 is 4 x 4 x 4: slice 3 is its last.
    const Bytes slice = NumberedVolumeBytes(64, 40);
    const DAL_Box lastSlice{0, 4, 0, 4, 3, 4};
    ASSERT_TRUE(volume->UploadBox(1, slice.data(), DAL_FORMAT_R8G8B8A8_UNORM, 16, 64, lastSlice));
    Bytes back(64);
    EXPECT_TRUE(Volume(volume).ReadData(back.data(), 1, 3, 0));
    EXPECT_EQ(back, slice);
    // Slice 4 exists in mip 0, which is 8 deep, but not in mip 1. The check has to use the depth
    // of the mip, not that of the volume.
    EXPECT_FALSE(Volume(volume).ReadData(back.data(), 1, 4, 0));
    const DAL_Box pastDepth{0, 4, 0, 4, 3, 5};
    EXPECT_FALSE(volume->UploadBox(1, slice.data(), DAL_FORMAT_R8G8B8A8_UNORM, 16, 64, pastDepth));

    // A box of two rows in two slices, slices of the caller's pitch apart.
    RefHolder<DAL_Texture3D> oblong = MakeVolume(8, 4, 2, 1);
    // Rows are 8 bytes (two texels) and slices 32 bytes apart, though two rows fill only 16. The
    // last slice needs no padding after it, hence 32 + 16 = 48 bytes.
    const Bytes box = NumberedVolumeBytes(2 * 2 * 8 + 16, 1);
    const DAL_Box middle{3, 5, 1, 3, 0, 2};
    ASSERT_TRUE(oblong->UploadBox(0, box.data(), DAL_FORMAT_R8G8B8A8_UNORM, 8, 32, middle));
    Bytes second(8 * 4 * 4);
    ASSERT_TRUE(Volume(oblong).ReadData(second.data(), 0, 1, 0));
    // In the volume a row is 8 x 4 = 32 bytes and x = 3 lies 12 bytes in. The box's second slice
    // starts at byte 32 of the source, and its two rows land in rows 1 and 2 of slice 1, at
    // offsets 44 and 76.
    EXPECT_TRUE(std::equal(box.begin() + 32, box.begin() + 40, second.begin() + 32 + 12));
    EXPECT_TRUE(std::equal(box.begin() + 40, box.begin() + 48, second.begin() + 64 + 12));
    // The texel at the origin lies outside the box and must still be zero.
    EXPECT_EQ(second[0], 0);

    // Mip 1 of an 8 x 4 x 2 volume is 4 x 2 x 1: read through a copy of
    // that size.
    RefHolder<DAL_Texture3D> mipped = MakeVolume(8, 4, 2, 2);
    const Bytes mip = NumberedVolumeBytes(32, 200);
    ASSERT_TRUE(mipped->Upload(1, mip.data(), DAL_FORMAT_R8G8B8A8_UNORM, 16, 32));
    EXPECT_EQ(ReadBack(RefHolder<DAL_Texture>(mipped), 32, 1, 0), mip);

    // A dynamic volume: whole boxes go through a discarding lock.
    RefHolder<DAL_Texture3D> dynamic = MakeVolume(2, 2, 2, 1, true);
    ASSERT_TRUE(dynamic);
    const Bytes whole = NumberedVolumeBytes(32, 7);
    ASSERT_TRUE(dynamic->Upload(0, whole.data(), DAL_FORMAT_R8G8B8A8_UNORM, 8, 16));
    EXPECT_EQ(ReadBack(RefHolder<DAL_Texture>(dynamic), 16, 0, 1), Bytes(whole.begin() + 16, whole.end()));
    std::uint32_t rowPitch = 0;
    std::uint32_t slicePitch = 0;
    ASSERT_NE(dynamic->Lock(kDAL_LockWrite | kDAL_LockDiscard, 0, &rowPitch, &slicePitch), nullptr);
    EXPECT_EQ(rowPitch, 8u);
    EXPECT_EQ(slicePitch, 16u);
    dynamic->Unlock(0);
}

// A row has no mip argument in its upload and lock calls, and its byte size is simply width times
// four: 8 texels make 32 bytes. A picture loads as a row when it is one texel high, unlike the 4 x
// 4 picture that gives the fallback.
TEST_F(DX11VolumeCubeAnd1DTest, RowsHaveOneMipAndLoadFromPicturesOneTexelHigh)
{
    RefHolder<DAL_Texture1D> row;
    device_->CreateTexture1D(&row, 8, DAL_FORMAT_R8G8B8A8_UNORM, true, 0);
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->IsDynamic());
    EXPECT_FALSE(row->IsStaging());
    EXPECT_FALSE(row->IsRendertarget());
    EXPECT_FALSE(row->HasAutoMipmaps());
    EXPECT_EQ(row->GetImageWidth(), row->GetWidth());
    EXPECT_EQ(row->GetMipCount(), 1);
    const Bytes texels = NumberedVolumeBytes(32, 3);
    ASSERT_TRUE(row->Upload(texels.data(), DAL_FORMAT_R8G8B8A8_UNORM, 32));
    EXPECT_EQ(ReadBack(RefHolder<DAL_Texture>(row), 32), texels);
    EXPECT_NE(row->Lock(kDAL_LockWrite | kDAL_LockDiscard), nullptr);
    row->Unlock();

    const TestPicture line = TestPicture::Pattern(6, 1, false);
    WriteFile("ramp.tga", MakeTga(line, 32));
    RefHolder<DAL_Texture1D> ramp;
    device_->LoadTexture1D(&ramp, "ramp.tga", false);
    ASSERT_EQ(ramp->GetWidth(), 6u);
    EXPECT_EQ(static_cast<DAL_DX11_Texture1D&>(*ramp).GetShaderResourceView()->GetDesc().viewDimension,
              d3d11::kSrvDimensionTexture1D);
    EXPECT_EQ(ReadBack(RefHolder<DAL_Texture>(ramp), 24), line.rgba);
}

// What textures of every kind count leaves the counter when they go, and
// saving takes nothing; the saved files load back through their loaders.
TEST_F(DX11VolumeCubeAnd1DTest, SavedCubesAndVolumesLoadBackAndTheCountReturnsToItsBaseline)
{
    RefHolder<DAL_TextureCUBE> cube = MakeCube(4, 2);
    RefHolder<DAL_Texture3D> volume = MakeVolume(4, 4, 2, 1);
    ASSERT_TRUE(cube && volume);
    const Bytes face = NumberedVolumeBytes(64, 11);
    const Bytes slices = NumberedVolumeBytes(128, 77);
    ASSERT_TRUE(cube->UploadFace(0, 2, face.data(), DAL_FORMAT_R8G8B8A8_UNORM, 16));
    ASSERT_TRUE(volume->Upload(0, slices.data(), DAL_FORMAT_R8G8B8A8_UNORM, 16, 64));
    // Taken while both textures are alive, so any memory that saving allocates and keeps would
    // show as a difference.
    const std::int64_t made = Counted();
    ASSERT_TRUE(device_->SaveTexture("cube.dds", RefHolder<DAL_Texture>(cube), 0));
    ASSERT_TRUE(device_->SaveTexture("volume.dds", RefHolder<DAL_Texture>(volume), 0));
    EXPECT_EQ(Counted(), made);
    // A DDS file starts with 128 bytes: the four-byte magic and a 124-byte header. Each face then
    // stores both mips, 64 + 16 bytes, which makes 608 in total.
    EXPECT_EQ(ReadFile("cube.dds").size(), 128u + 6 * (64 + 16));
    cube.Release();
    volume.Release();
    EXPECT_EQ(Counted(), 0);

    RefHolder<DAL_TextureCUBE> loadedCube;
    device_->LoadTextureCUBE(&loadedCube, "cube.dds", true, false);
    EXPECT_EQ(loadedCube->GetMipCount(), 2);
    EXPECT_EQ(ReadBack(RefHolder<DAL_Texture>(loadedCube), 64, 0, 2), face);
    RefHolder<DAL_Texture3D> loadedVolume;
    device_->LoadTexture3D(&loadedVolume, "volume.dds", false, false);
    EXPECT_EQ(ReadBack(RefHolder<DAL_Texture>(loadedVolume), 64, 0, 1), Bytes(slices.begin() + 64, slices.end()));
    loadedCube.Release();
    loadedVolume.Release();
    // Textures loaded from files get a purge after their release and before the count is read. The
    // created ones above reach zero by release alone.
    device_->PurgeUnused(0);
    EXPECT_EQ(Counted(), 0);
}
