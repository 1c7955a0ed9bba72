/*
 * Exercises texture creation, locking, copying and stage binding on the fixture's Direct3D 9
 * device. A table of requests pins which combinations of size, usage, format and pool are
 * accepted. The other tests write bytes through a locked pointer and look for them in the
 * surface's own contents, which also shows how pitch and block layout place them. References are
 * counted, so the order of the Release calls is part of what is tested.
 */
#include "platform/Direct3D9.h"
#include "platform/Direct3DBaseTexture9.h"
#include "platform/Direct3DDevice9.h"
#include "platform/Direct3DSurface9.h"
#include "support/StandInDeviceFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace d3d9;

using StandInTextureTest = StandInDeviceFixture;

// The 0 in madeLevels on refused rows is not compared as long as the refused call leaves the
// pointer null.
struct RequestRow {
  uint32_t width;
  uint32_t height;
  // Zero asks for the full chain: 64x32 halves through 32, 16, 8, 4, 2 to 1, which makes 7 levels,
  // so a request for 8 is refused.
  uint32_t levels;
  uint32_t usage;
  D3DFORMAT format;
  D3DPOOL pool;
  HRESULT result;
  uint32_t madeLevels;
};

TEST_F(StandInTextureTest, TextureRequestsFollowTheHardwaresRules) {
  const RequestRow rows[] = {
      {64, 32, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3D_OK, 7},
      {64, 32, 3, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3D_OK, 3},
      {64, 32, 8, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DERR_INVALIDCALL, 0},
      {100, 60, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DERR_INVALIDCALL, 0},
      {100, 60, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3D_OK, 1},
      {4097, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DERR_INVALIDCALL, 0},
      {0, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DERR_INVALIDCALL, 0},
      {16, 16, 0, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DERR_INVALIDCALL, 0},
      {16, 16, 0, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DERR_INVALIDCALL, 0},
      {16, 16, 0, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, D3DERR_INVALIDCALL,
       0},
      {16, 16, 0, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, D3D_OK, 5},
      {16, 16, 1, D3DUSAGE_DEPTHSTENCIL, D3DFMT_D16, D3DPOOL_DEFAULT, D3D_OK, 1},
      {16, 16, 1, D3DUSAGE_DEPTHSTENCIL, D3DFMT_D24X8, D3DPOOL_DEFAULT, D3D_OK, 1},
      {16, 16, 1, D3DUSAGE_DEPTHSTENCIL, D3DFMT_D24S8, D3DPOOL_DEFAULT, D3D_OK, 1},
      {16, 16, 1, D3DUSAGE_DEPTHSTENCIL, D3DFMT_D24S8, D3DPOOL_MANAGED, D3DERR_INVALIDCALL, 0},
      {16, 16, 0, 0, D3DFMT_R8G8B8, D3DPOOL_MANAGED, D3DERR_INVALIDCALL, 0},
      {6, 6, 1, 0, D3DFMT_DXT5, D3DPOOL_MANAGED, D3D_OK, 1},
  };
  for (const RequestRow& row : rows) {
    SCOPED_TRACE(testing::Message() << row.width << "x" << row.height << " levels "
                                    << row.levels << " usage " << row.usage << " format "
                                    << row.format);
    // Reset for each row, so a refused call does not leave the previous row's released texture to
    // be counted and released again.
    Direct3DTexture9* texture = nullptr;
    EXPECT_EQ(device_->CreateTexture(row.width, row.height, row.levels, row.usage, row.format,
                                     row.pool, &texture, nullptr),
              row.result);
    if (texture != nullptr) {
      EXPECT_EQ(texture->GetLevelCount(), row.madeLevels);
      texture->Release();
    }
  }
}

TEST_F(StandInTextureTest, OnlyManagedSystemAndDynamicTexturesLockWithAWidePitch) {
  Direct3DTexture9* managed = nullptr;
  ASSERT_EQ(device_->CreateTexture(16, 16, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &managed,
                                   nullptr),
            D3D_OK);
  D3DLOCKED_RECT locked;
  // The chain of a 16x16 texture is 16, 8, 4, 2, 1, so level 4 is a single pixel and level 5 does
  // not exist.
  ASSERT_EQ(managed->LockRect(4, &locked, nullptr, 0), D3D_OK);
  // One pixel takes 4 bytes, so a larger pitch means padded rows; writers must step by Pitch and
  // not by width times 4.
  EXPECT_GT(locked.Pitch, 4);
  EXPECT_EQ(managed->UnlockRect(4), D3D_OK);
  EXPECT_EQ(managed->LockRect(5, &locked, nullptr, 0), D3DERR_INVALIDCALL);

  Direct3DTexture9* target = nullptr;
  ASSERT_EQ(device_->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                   D3DPOOL_DEFAULT, &target, nullptr),
            D3D_OK);
  EXPECT_EQ(target->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3DERR_INVALIDCALL);
  Direct3DSurface9* surface = nullptr;
  ASSERT_EQ(target->GetSurfaceLevel(0, &surface), D3D_OK);
  EXPECT_EQ(surface->Usage(), D3DUSAGE_RENDERTARGET);
  // GetSurfaceLevel adds a reference, which has to be given back or it would outlive the test's
  // use of the texture.
  surface->Release();

  // Only a system-memory source of the same shape updates a default texture.
  EXPECT_EQ(device_->UpdateTexture(managed, target), D3DERR_INVALIDCALL);
  Direct3DTexture9* staging = nullptr;
  ASSERT_EQ(device_->CreateTexture(16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &staging,
                                   nullptr),
            D3D_OK);
  ASSERT_EQ(staging->LockRect(0, &locked, nullptr, 0), D3D_OK);
  // This is the second byte of the first pixel in row 1, so the check after the update also covers
  // the row step.
  static_cast<uint8_t*>(locked.pBits)[locked.Pitch + 1] = 0x5A;
  staging->UnlockRect(0);
  ASSERT_EQ(device_->UpdateTexture(staging, target), D3D_OK);
  // The index uses the staging texture's pitch, so it finds the byte because both surfaces lay out
  // their rows alike.
  EXPECT_EQ(target->Surface(0, 0)->Contents()[locked.Pitch + 1], 0x5A);
  EXPECT_EQ(device_->UpdateTexture(target, staging), D3DERR_INVALIDCALL);

  // Stages forget a texture that goes away.
  ASSERT_EQ(device_->SetTexture(0, target), D3D_OK);
  // Pixel samplers run from 0 to 15, so 16 is the first stage past them, while the vertex samplers
  // start at their own higher number.
  EXPECT_EQ(device_->SetTexture(16, target), D3DERR_INVALIDCALL);
  ASSERT_EQ(device_->SetTexture(D3DVERTEXTEXTURESAMPLER0, target), D3D_OK);
  target->Release();
  // Starting from a non-null value means that the null below must have been written by GetTexture.
  Direct3DBaseTexture9* bound = target;
  ASSERT_EQ(device_->GetTexture(0, &bound), D3D_OK);
  EXPECT_EQ(bound, nullptr);
  staging->Release();
  managed->Release();
  // The render target was the one default-pool texture here, so zero shows that being bound to two
  // stages did not keep it alive.
  EXPECT_EQ(device_->DefaultPoolResources(), 0);
}

TEST_F(StandInTextureTest, CubeTexturesHoldSixFacesOfLockableLevels) {
  Direct3DCubeTexture9* cube = nullptr;
  ASSERT_EQ(device_->CreateCubeTexture(8, 0, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &cube, nullptr),
            D3D_OK);
  EXPECT_EQ(cube->GetLevelCount(), 4u);
  D3DLOCKED_RECT locked;
  // A DXT1 block covers 4x4 pixels in 8 bytes, so columns 4 to 7 start at byte 8 of the face.
  const RECT secondBlock{4, 0, 8, 4};
  ASSERT_EQ(cube->LockRect(D3DCUBEMAP_FACE_NEGATIVE_Z, 0, &locked, &secondBlock, 0), D3D_OK);
  static_cast<uint8_t*>(locked.pBits)[0] = 0x77;
  cube->UnlockRect(D3DCUBEMAP_FACE_NEGATIVE_Z, 0);
  EXPECT_EQ(cube->Surface(5, 0)->Contents()[8], 0x77);
  // The left edge at 2 cuts through a block, and compressed levels lock on block boundaries.
  const RECT unaligned{2, 0, 4, 4};
  EXPECT_EQ(cube->LockRect(D3DCUBEMAP_FACE_POSITIVE_X, 0, &locked, &unaligned, 0),
            D3DERR_INVALIDCALL);
  cube->Release();
}

}  // namespace
