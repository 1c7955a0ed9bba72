/*
 * Takes cube and one-dimensional textures through the OpenGL device: creating, locking, uploading
 * faces, loading by file name and saving as DDS. Contents are checked by reading texels back, and
 * Counted() follows the bytes held by textures, so a return to 0 shows that nothing is still
 * charged. A file that does not fit the requested kind gives a placeholder four texels wide
 * instead of no texture.
 */
#include "dal/Device_OpenGL/DAL_GLSL_Texture1D.h"
#include "dal/Device_OpenGL/DAL_GLSL_TextureCUBE.h"
#include "support/TextureSandbox.h"

#include <gtest/gtest.h>

namespace
{
using CubeAnd1DTextureTest = TextureSandbox;
} // namespace

TEST_F(CubeAnd1DTextureTest, CubeFacesHaveTheirLevelsAndTakeFaceUploads)
{
    RefHolder<DAL_TextureCUBE> cube;
    device_->CreateTextureCUBE(&cube, 128, 0, DAL_FORMAT_R8G8B8A8_UNORM, false, false, false, false, 0);
    ASSERT_TRUE(cube);
    // Asking for 0 levels gives the full chain: 128, 64, 32, 16, 8, 4, 2, 1.
    EXPECT_EQ(cube->GetMipCount(), 8);
    EXPECT_EQ(Counted(), static_cast<std::int64_t>(6 * DAL_GLSL_TextureSize(128, 128, 1, 8, DAL_FORMAT_R8G8B8A8_UNORM)));

    RefHolder<DAL_TextureCUBE> small;
    device_->CreateTextureCUBE(&small, 2, 1, DAL_FORMAT_R8G8B8A8_UNORM, true, false, false, false, 0);
    ASSERT_TRUE(small);
    std::uint32_t pitch = 0;
    // Faces are numbered 0 to 5, so face 6 is refused both by the lock and by the upload below.
    EXPECT_EQ(small->Lock(kDAL_LockWrite, 0, 6, &pitch), nullptr);
    const Bytes texels{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    EXPECT_FALSE(small->UploadFace(0, 6, texels.data(), DAL_FORMAT_R8G8B8A8_UNORM, 8));
    // The last argument is the row pitch: 2 texels of 4 bytes make 8. Face 5 is the negative Z
    // side read back below.
    ASSERT_TRUE(small->UploadFace(0, 5, texels.data(), DAL_FORMAT_R8G8B8A8_UNORM, 8));
    auto& gl = static_cast<DAL_GLSL_TextureCUBE&>(*small);
    EXPECT_EQ(ReadTexels(GL_TEXTURE_CUBE_MAP, gl.GetGLTexture(), 2, 2, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z), texels);
    Bytes back(16);
    // A second reference to the same texture, which must also be released before the count can
    // reach 0.
    RefHolder<DAL_Texture> plain(small);
    {
        DAL_GLSL_DeviceWorkScope work(Gl());
        ASSERT_TRUE(device_->ReadTextureData(back.data(), plain, 0, 5, 0));
    }
    EXPECT_EQ(back, texels);
    ASSERT_TRUE(device_->SaveTexture("cube.dds", plain, 1));
    const std::string file = ReadFile("cube.dds");
    // A 128-byte DDS header and six faces of 16 bytes make 224. The last face starts at 128 + 80 =
    // 208.
    EXPECT_EQ(file.size(), 128u + 6 * 16);
    EXPECT_EQ(Bytes(file.begin() + 128 + 5 * 16, file.end()), texels);
    plain.Release();
    small.Release();
    cube.Release();
    EXPECT_EQ(Counted(), 0);
}

TEST_F(CubeAnd1DTextureTest, NamedCubesTakeOnlyDdsCubeMaps)
{
    const TestPicture face = TestPicture::Pattern(4, 4, false);
    Bytes cubeFile = MakeDds32(face, true);
    // The file made above already holds one face, so five more copies complete the six.
    for (int i = 0; i < 5; ++i)
        cubeFile.insert(cubeFile.end(), face.rgba.begin(), face.rgba.end());
    // Marks the header as a cube map. flat.dds has neither this mark nor the extra faces and is
    // turned down below.
    cubeFile[113] = 0xFE;
    WriteFile("sky.dds", cubeFile);
    WriteFile("sky.png", EncodePngRgba(face));
    WriteFile("flat.dds", MakeDds32(face, true));

    RefHolder<DAL_TextureCUBE> sky;
    device_->LoadTextureCUBE(&sky, "sky.dds", false, false);
    ASSERT_TRUE(sky->IsReady());
    EXPECT_EQ(sky->GetWidth(), 4u);
    EXPECT_EQ(ReadTexels(GL_TEXTURE_CUBE_MAP, static_cast<DAL_GLSL_TextureCUBE&>(*sky).GetGLTexture(), 4, 4,
                         GL_TEXTURE_CUBE_MAP_POSITIVE_Y),
              face.rgba);
    // Wrong file type, no cube map and missing file all end in the same placeholder: 4 x 4 texels
    // of 4 bytes, 64 bytes of 0xFF per face.
    for (const char* name : {"sky.png", "flat.dds", "none.dds"})
    {
        SCOPED_TRACE(name);
        RefHolder<DAL_TextureCUBE> placeholder;
        device_->LoadTextureCUBE(&placeholder, name, false, false);
        EXPECT_EQ(placeholder->GetWidth(), 4u);
        EXPECT_EQ(placeholder->GetFormat(), DAL_FORMAT_R8G8B8A8_UNORM);
        EXPECT_EQ(ReadTexels(GL_TEXTURE_CUBE_MAP, static_cast<DAL_GLSL_TextureCUBE&>(*placeholder).GetGLTexture(), 4,
                             4, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z),
                  Bytes(64, 0xFF));
    }
}

TEST_F(CubeAnd1DTextureTest, OneDimensionalTexturesLoadOneRowOrThePlaceholder)
{
    WriteFile("ramp.tga", MakeTga(TestPicture::Pattern(256, 1, true), 24));
    WriteFile("two.tga", MakeTga(TestPicture::Pattern(256, 2, true), 24));
    RefHolder<DAL_Texture1D> ramp;
    device_->LoadTexture1D(&ramp, "ramp.tga", false);
    EXPECT_EQ(ramp->GetWidth(), 256u);
    // The 24-bit file is stored with four bytes per texel, 1024 bytes in all.
    EXPECT_EQ(Counted(), 256 * 4);
    ramp.Release();
    // A loaded texture may stay with the device after its last holder is gone, so the purge comes
    // before the count is checked.
    device_->PurgeUnused(0);
    EXPECT_EQ(Counted(), 0);

    RefHolder<DAL_Texture1D> two;
    device_->LoadTexture1D(&two, "two.tga", false);
    // Two rows do not make a one-dimensional texture, so the placeholder of 4 texels, 16 bytes,
    // takes its place.
    EXPECT_EQ(two->GetWidth(), 4u);
    EXPECT_EQ(Counted(), 16);
    EXPECT_FALSE(two->IsStaging());
    EXPECT_FALSE(two->IsRendertarget());
    EXPECT_FALSE(two->HasAutoMipmaps());

    RefHolder<DAL_Texture1D> made;
    device_->CreateTexture1D(&made, 8, DAL_FORMAT_R8G8B8A8_UNORM, true, 0);
    ASSERT_TRUE(made);
    auto* row = static_cast<std::uint8_t*>(made->Lock(kDAL_LockWrite));
    ASSERT_NE(row, nullptr);
    for (int i = 0; i < 32; ++i)
        row[i] = static_cast<std::uint8_t>(i);
    // The 32 bytes written (8 texels of 4) must be handed back by Unlock before the level is read.
    made->Unlock();
    Bytes back(32);
    DAL_GLSL_DeviceWorkScope work(Gl());
    ASSERT_TRUE(static_cast<DAL_GLSL_Texture1D&>(*made).ReadLevel(back.data()));
    EXPECT_EQ(back[31], 31);
}
