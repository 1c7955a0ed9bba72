#include "platform/Direct3D9.h"
#include "platform/Direct3DBaseTexture9.h"
#include "platform/Direct3DDevice9.h"
#include "platform/Direct3DSurface9.h"
#include "platform/StandInControl.h"
#include "support/StandInDeviceFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace d3d9;

// Render targets, depth-stencil surfaces and clears of the stand-in.
class StandInTargetsTest : public StandInDeviceFixture {
 protected:
  // Reads the storage without a lock, so it works for depth surfaces that cannot be locked. It
  // steps four bytes a pixel and so fits 32-bit formats alone; rows are found by the pitch because
  // they may be padded.
  static uint32_t Word(const Direct3DSurface9& surface, uint32_t x, uint32_t y) {
    uint32_t value = 0;
    std::memcpy(&value, surface.Contents().data() + size_t(y) * surface.Pitch() + x * 4, 4);
    return value;
  }
};

TEST_F(StandInTargetsTest, CreationFollowsTheFormatTable) {
  Direct3DSurface9* surface = nullptr;
  EXPECT_EQ(device_->CreateRenderTarget(4, 4, D3DFMT_R5G6B5, D3DMULTISAMPLE_NONE, 0, true,
                                        &surface, nullptr),
            D3D_OK);
  D3DSURFACE_DESC description;
  ASSERT_EQ(surface->GetDesc(&description), D3D_OK);
  EXPECT_EQ(description.Format, D3DFMT_R5G6B5);
  EXPECT_EQ(description.Usage, D3DUSAGE_RENDERTARGET);
  EXPECT_TRUE(surface->IsLockable());
  surface->Release();

  // One table answers both the format query and the creation, so the same call that passed above
  // must now fail.
  StandInControl::SetFormatSupported(D3DRTYPE_SURFACE, D3DUSAGE_RENDERTARGET, D3DFMT_R5G6B5,
                                     false);
  EXPECT_EQ(direct3D_->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8,
                                         D3DUSAGE_RENDERTARGET, D3DRTYPE_SURFACE, D3DFMT_R5G6B5),
            D3DERR_NOTAVAILABLE);
  EXPECT_EQ(device_->CreateRenderTarget(4, 4, D3DFMT_R5G6B5, D3DMULTISAMPLE_NONE, 0, true,
                                        &surface, nullptr),
            D3DERR_INVALIDCALL);
  // The pointer still held the surface released above, so the failed call must have cleared it.
  EXPECT_EQ(surface, nullptr);
  EXPECT_EQ(device_->CreateDepthStencilSurface(4, 4, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0,
                                               false, &surface, nullptr),
            D3DERR_INVALIDCALL);
  // A depth surface is no render target.
  ASSERT_EQ(device_->CreateDepthStencilSurface(4, 4, D3DFMT_D16, D3DMULTISAMPLE_NONE, 0, false,
                                               &surface, nullptr),
            D3D_OK);
  EXPECT_EQ(device_->SetRenderTarget(0, surface), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->SetRenderTarget(0, nullptr), D3DERR_INVALIDCALL);
  surface->Release();
}

TEST_F(StandInTargetsTest, ANewTargetResetsViewportAndScissorAndClearsStayInside) {
  Direct3DSurface9* target = nullptr;
  Direct3DSurface9* depth = nullptr;
  ASSERT_EQ(device_->CreateRenderTarget(4, 4, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, true,
                                        &target, nullptr),
            D3D_OK);
  ASSERT_EQ(device_->CreateDepthStencilSurface(4, 4, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, false,
                                               &depth, nullptr),
            D3D_OK);
  ASSERT_EQ(device_->SetRenderTarget(0, target), D3D_OK);
  ASSERT_EQ(device_->SetDepthStencilSurface(depth), D3D_OK);
  D3DVIEWPORT9 viewport;
  device_->GetViewport(&viewport);
  EXPECT_EQ(viewport.Width, 4u);

  // Rectangles reaching outside are cut to the target.
  const D3DRECT rects[] = {{-5, -5, 1, 1}, {3, 3, 99, 99}};
  // Cut to the 4 by 4 target, the rectangles shrink to the single pixels (0, 0) and (3, 3). Pixel
  // (1, 1) keeps the zero that a new surface starts with.
  ASSERT_EQ(device_->Clear(2, rects, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x80112233u, 1.0f, 0),
            D3D_OK);
  EXPECT_EQ(Word(*target, 0, 0), 0x80112233u);
  EXPECT_EQ(Word(*target, 3, 3), 0x80112233u);
  EXPECT_EQ(Word(*target, 1, 1), 0u);
  // Depth takes the upper 24 bits of the word: 1.0 sets them all, and the stencil byte below them
  // is 0.
  EXPECT_EQ(Word(*depth, 0, 0), 0xFFFFFF00u);

  // The scissor test narrows clears; stencil keeps the depth bits.
  const RECT scissor{1, 1, 2, 2};
  // Right and bottom are exclusive, so the box covers pixel (1, 1) and no other. The first clear
  // missed that pixel, so its depth bits are still 0 and the stencil clear leaves 0x0000005A
  // there.
  device_->SetScissorRect(&scissor);
  device_->SetRenderState(D3DRS_SCISSORTESTENABLE, 1);
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_STENCIL, 0xFF0000FFu, 0.0f,
                           0x5A),
            D3D_OK);
  EXPECT_EQ(Word(*target, 1, 1), 0xFF0000FFu);
  EXPECT_EQ(Word(*target, 2, 1), 0u);
  EXPECT_EQ(Word(*depth, 1, 1), 0x5Au);
  EXPECT_EQ(Word(*depth, 0, 0), 0xFFFFFF00u);

  // A count of 1 needs a rectangle to go with it.
  EXPECT_EQ(device_->Clear(1, nullptr, D3DCLEAR_TARGET, 0, 0.0f, 0), D3DERR_INVALIDCALL);
  device_->SetDepthStencilSurface(nullptr);
  // With no depth surface set, there is nothing for the depth flag to clear.
  EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 0.0f, 0), D3DERR_INVALIDCALL);

  // A render target's pixels reach system memory whole.
  Direct3DSurface9* copy = nullptr;
  ASSERT_EQ(device_->CreateOffscreenPlainSurface(4, 4, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy,
                                                 nullptr),
            D3D_OK);
  ASSERT_EQ(device_->GetRenderTargetData(target, copy), D3D_OK);
  EXPECT_EQ(Word(*copy, 1, 1), 0xFF0000FFu);
  // The direction is fixed, from a render target to system memory, so swapping the two is refused.
  EXPECT_EQ(device_->GetRenderTargetData(copy, target), D3DERR_INVALIDCALL);
  copy->Release();
  target->Release();
  depth->Release();
}

// StretchRect copies real pixels from a render target into a texture
// level; a lockable render target can be read through a read-only lock.
TEST_F(StandInTargetsTest, StretchRectCopiesPixelsIntoARenderTargetTextureLevel) {
  Direct3DSurface9* source = nullptr;
  ASSERT_EQ(device_->CreateRenderTarget(8, 8, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, 0, true,
                                        &source, nullptr),
            D3D_OK);
  for (uint32_t y = 0; y < 8; ++y) {
    for (uint32_t x = 0; x < 8; ++x) {
      // The row goes into the second byte and the column into the lowest, so a copied pixel tells
      // where it came from: x 2, y 3 gives 0xFF000302.
      const uint32_t value = 0xFF000000u | y << 8 | x;
      std::memcpy(source->Contents().data() + size_t(y) * source->Pitch() + x * 4, &value,
                  4);
    }
  }
  Direct3DTexture9* texture = nullptr;
  ASSERT_EQ(device_->CreateTexture(16, 16, 2, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8,
                                   D3DPOOL_DEFAULT, &texture, nullptr),
            D3D_OK);
  Direct3DSurface9* level = nullptr;
  ASSERT_EQ(texture->GetSurfaceLevel(0, &level), D3D_OK);

  const RECT from{2, 3, 6, 5};
  const RECT to{10, 11, 14, 13};
  ASSERT_EQ(device_->StretchRect(source, &from, level, &to, D3DTEXF_NONE), D3D_OK);
  // Both rectangles are 4 by 2, so the copy moves pixels by (8, 8) without scaling: (13, 12) comes
  // from (5, 4). The zeros below check the pixels just left of, right of and under the
  // destination.
  EXPECT_EQ(Word(*level, 10, 11), 0xFF000302u);
  EXPECT_EQ(Word(*level, 13, 12), 0xFF000405u);
  EXPECT_EQ(Word(*level, 9, 11), 0u);
  EXPECT_EQ(Word(*level, 14, 12), 0u);
  EXPECT_EQ(Word(*level, 10, 13), 0u);

  // A smaller destination takes every other pixel.
  const RECT half{0, 0, 2, 1};
  ASSERT_EQ(device_->StretchRect(source, &from, level, &half, D3DTEXF_POINT), D3D_OK);
  EXPECT_EQ(Word(*level, 0, 0), 0xFF000302u);
  // Four columns shrink to two, so column 1 reads source column 2 + 1 * 2 = 4, still in row 3.
  EXPECT_EQ(Word(*level, 1, 0), 0xFF000304u);

  const RECT outside{12, 12, 17, 14};
  Direct3DSurface9* other = nullptr;
  ASSERT_EQ(device_->CreateRenderTarget(16, 16, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, true,
                                        &other, nullptr),
            D3D_OK);
  Direct3DSurface9* plain = nullptr;
  ASSERT_EQ(device_->CreateOffscreenPlainSurface(16, 16, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM,
                                                 &plain, nullptr),
            D3D_OK);
  // The refusals in turn: a right edge of 17 on a level 16 wide, linear filtering, a target of
  // another format, a plain surface in system memory, and one surface as both source and
  // destination.
  EXPECT_EQ(device_->StretchRect(source, &from, level, &outside, D3DTEXF_NONE),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->StretchRect(source, &from, level, &half, D3DTEXF_LINEAR),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->StretchRect(source, &from, other, &to, D3DTEXF_NONE),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->StretchRect(source, &from, plain, &to, D3DTEXF_NONE),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->StretchRect(level, nullptr, level, nullptr, D3DTEXF_NONE),
            D3DERR_INVALIDCALL);

  D3DLOCKED_RECT locked;
  ASSERT_EQ(source->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
  EXPECT_EQ(source->LastLockFlags(), D3DLOCK_READONLY);
  // These rectangles were copied without trouble above; the lock on the source is what stops them
  // now.
  EXPECT_EQ(device_->StretchRect(source, &from, level, &to, D3DTEXF_NONE),
            D3DERR_INVALIDCALL);
  source->UnlockRect();

  plain->Release();
  other->Release();
  level->Release();
  texture->Release();
  source->Release();
}

// A fill writes the value's low bytes into every pixel of the rectangle
// and the masked-out bits nowhere, for every pixel width; surfaces whose
// rows run on without padding and those with padding alike.
TEST_F(StandInTargetsTest, FillWritesTheRectangleAndNothingElse) {
  // Sixteen pixels of 4 bytes fill 64 bytes, the step that pitches are rounded to, so those rows
  // have no padding. The rows of 7 pixels have some in every format here.
  const struct {
    D3DFORMAT format;
    uint32_t width;
    uint32_t bytes;
  } surfaces[] = {
      {D3DFMT_A8, 7, 1},       {D3DFMT_R5G6B5, 7, 2},    {D3DFMT_R8G8B8, 7, 3},
      {D3DFMT_A8R8G8B8, 7, 4}, {D3DFMT_A8R8G8B8, 16, 4}, {D3DFMT_D24S8, 16, 4},
  };
  for (const auto& kind : surfaces) {
    const auto width = int32_t(kind.width);
    const struct {
      RECT area;
      uint32_t value;
      uint32_t mask;
    } fills[] = {
        {{0, 0, width, 5}, 0xA1B2C3D4u, 0xFFFFFFFFu},  // whole rows, differing bytes
        {{1, 1, 6, 4}, 0x5A5A5A5Au, 0xFFFFFFFFu},      // one byte everywhere
        {{2, 3, 3, 4}, 0x01020304u, 0xFFFFFFFFu},      // one pixel
        {{0, 2, width, 5}, 0x11223344u, 0xFFFFFF00u},  // depth without stencil
        {{3, 0, 5, 5}, 0x11223344u, 0x000000FFu},      // stencil without depth
    };
    Direct3DSurface9* surface = Direct3DSurface9::Create(
        kind.format, kind.width, 5, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, true);
    ASSERT_NE(surface, nullptr);
    // Neighbouring bytes differ in this pattern, so a stray write shows up. It covers the padding
    // as well.
    for (size_t i = 0; i < surface->Contents().size(); ++i) {
      surface->Contents()[i] = uint8_t(i * 13 + 7);
    }
    for (const auto& fill : fills) {
      SCOPED_TRACE(testing::Message() << kind.format << " " << kind.width << " fill "
                                      << fill.area.left << "," << fill.area.top);
      // Taken again before each fill, because the fills run one after another on the same surface.
      std::vector<uint8_t> expected = surface->Contents();
      for (int32_t y = fill.area.top; y < fill.area.bottom; ++y) {
        for (int32_t x = fill.area.left; x < fill.area.right; ++x) {
          for (uint32_t byte = 0; byte < kind.bytes; ++byte) {
            uint8_t& target =
                expected[size_t(y) * surface->Pitch() + size_t(x) * kind.bytes + byte];
            // Byte 0 is the lowest byte of the value. With mask 0xFFFFFF00 its keep is 0xFF, so it
            // stays as it was, while bytes 1 to 3 have keep 0 and take the value's bits. A
            // one-byte format is then not changed at all.
            const auto keep = uint8_t(~(fill.mask >> (byte * 8)));
            target = uint8_t((target & keep) | ((fill.value & fill.mask) >> (byte * 8)));
          }
        }
      }
      surface->Fill(fill.area, fill.value, fill.mask);
      // Comparing the whole storage also covers the padding and the pixels outside the rectangle.
      EXPECT_EQ(surface->Contents(), expected);
    }
    surface->Release();
  }
}

}  // namespace
