/*
 * Runs the storage classes directly, without GL entry points, on a Direct3D device whose surfaces,
 * pitches, lock flags and sampler states can be read back. Define describes a chain of levels,
 * AllocateLevel gives a level client memory, and Realise or BindToSampler turns the chain into a
 * Direct3D texture, uploads it and frees that memory. GetSurface may then replace the texture by
 * one that can be rendered into, so a texture pointer read earlier can go stale. The fixture owns
 * the storages and releases them before the host is taken down.
 */
#include "CSTexture2D.h"
#include "CSTexture3D.h"
#include "CSTextureCube.h"
#include "Device.h"
#include "ProcessState.h"
#include "platform/Direct3DBaseTexture9.h"
#include "platform/Direct3DDevice9.h"
#include "platform/Direct3DSurface9.h"
#include "platform/StandInControl.h"
#include "support/HostFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace d3d9;
using vitrel::CSTexture2D;
using vitrel::CSTextureCube;
using vitrel::CSTextureStorage;
using vitrel::SamplerParameters;

class TextureStorageTest : public HostFixture {
 protected:
  // The context must be current before Make runs, because Make hands CurrentDevice() to the
  // storage. Clearing the log last drops what the setup wrote, so the message counts in the tests
  // start from zero.
  void SetUp() override {
    HostFixture::SetUp();
    MakeCurrent();
    log_.Clear();
  }
  // The storages go first, while the host they were built on is still up.
  void TearDown() override {
    for (vitrel::CSRefBase* storage : storages_) {
      storage->Release();
    }
    HostFixture::TearDown();
  }

  // The fixture keeps the reference and gives it up in TearDown, so a test must not release the
  // storage itself.
  template <class Storage>
  Storage* Make() {
    auto* storage = new Storage(vitrel::CurrentDevice());
    storages_.push_back(storage);
    return storage;
  }

  Direct3DDevice9& D3D() { return *vitrel::CurrentDevice()->D3DDevice(); }

  // Starts from 0xDEAD so that a call which writes nothing cannot pass for a real state value.
  uint32_t SamplerState(uint32_t stage, D3DSAMPLERSTATETYPE type) {
    uint32_t value = 0xDEAD;
    EXPECT_EQ(D3D().GetSamplerState(stage, type, &value), D3D_OK);
    return value;
  }

  // GetTexture adds a reference for its caller, which is given back here at once. The result is
  // therefore good for comparing, but does not keep the texture alive.
  Direct3DBaseTexture9* StageTexture(uint32_t stage) {
    Direct3DBaseTexture9* texture = nullptr;
    EXPECT_EQ(D3D().GetTexture(stage, &texture), D3D_OK);
    if (texture != nullptr) {
      texture->Release();
    }
    return texture;
  }

  // Returns 0 on success and a GL error code otherwise. The final false means that no dynamic
  // texture is asked for.
  static GLenum DefineRgba(CSTextureStorage* storage, GLint level, GLsizei width, GLsizei height) {
    return storage->Define(level, width, height, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, false);
  }

  // Held by their common base, so that 2D, cube and volume storages share one list.
  std::vector<vitrel::CSRefBase*> storages_;
};

// A 256 chain has nine levels, 256 down to 1. Level 1 at 128x128 is exactly 256 >> 1, so the chain
// stays, and so does the memory of level 0.
TEST_F(TextureStorageTest, LevelsThatFitKeepTheChainAndOthersStartANewOne) {
  CSTexture2D* storage = Make<CSTexture2D>();
  ASSERT_EQ(DefineRgba(storage, 0, 256, 256), 0u);
  EXPECT_EQ(storage->LevelCount(), 9u);
  ASSERT_TRUE(vitrel::AllocateLevel(storage->Level(0, 0)));
  ASSERT_EQ(DefineRgba(storage, 1, 128, 128), 0u);
  EXPECT_EQ(storage->BaseWidth(), 256u);
  EXPECT_NE(storage->Level(0, 0)->data, nullptr);
  EXPECT_EQ(storage->Level(0, 8)->width, 1u);

  // 64 at level 1 implies a base of 64 << 1 = 128, which contradicts 256. The old chain goes
  // together with its memory, and the new one has eight levels, so slot 8 is back to width 0.
  ASSERT_EQ(DefineRgba(storage, 1, 64, 64), 0u);
  EXPECT_EQ(storage->BaseWidth(), 128u);
  EXPECT_EQ(storage->BaseHeight(), 128u);
  EXPECT_EQ(storage->LevelCount(), 8u);
  EXPECT_EQ(storage->Level(0, 0)->data, nullptr);
  EXPECT_EQ(storage->Level(0, 8)->width, 0u);

  CSTexture2D* first = Make<CSTexture2D>();
  // A chain may start at a level other than 0: 16x8 at level 2 gives a base of 16 << 2 by 8 << 2,
  // or 64x32. The longer side sets the count of seven, and the height, which reaches 1 at level 5,
  // stays at 1 for level 6.
  ASSERT_EQ(DefineRgba(first, 2, 16, 8), 0u);
  EXPECT_EQ(first->BaseWidth(), 64u);
  EXPECT_EQ(first->BaseHeight(), 32u);
  EXPECT_EQ(first->LevelCount(), 7u);
  EXPECT_EQ(first->TextureLayout(), D3DFMT_A8R8G8B8);
  EXPECT_EQ(first->Bits().alpha, 8u);
  EXPECT_EQ(first->Level(0, 6)->width, 1u);
  EXPECT_EQ(first->Level(0, 6)->height, 1u);
}

// A refused call must leave the existing chain alone, hence the repeated look at the base width.
// The overflow case is 2^17 shifted by 15, which is 2^32 and becomes 0 in 32 bits, so a check of
// the shifted size alone would let it through.
TEST_F(TextureStorageTest, BadSizesLevelsAndFormatsAreRefused) {
  CSTexture2D* storage = Make<CSTexture2D>();
  ASSERT_EQ(DefineRgba(storage, 0, 256, 256), 0u);
  // Level 9 of a 256 chain would be 1x1 but lies past the chain's 9 levels.
  EXPECT_EQ(DefineRgba(storage, 9, 1, 1), GLenum{GL_INVALID_VALUE});
  EXPECT_EQ(storage->BaseWidth(), 256u);
  EXPECT_EQ(DefineRgba(storage, 0, 4097, 1), GLenum{GL_INVALID_VALUE});
  // One texel at level 13 implies a base of 1 << 13 = 8192, beyond the 4097 refused above.
  EXPECT_EQ(DefineRgba(storage, 13, 1, 1), GLenum{GL_INVALID_VALUE});
  // Shifts that would overflow 32 bits.
  EXPECT_EQ(DefineRgba(storage, 15, 0x20000, 1), GLenum{GL_INVALID_VALUE});
  EXPECT_EQ(DefineRgba(storage, -1, 1, 1), GLenum{GL_INVALID_VALUE});
  EXPECT_EQ(DefineRgba(storage, 0, -1, 1), GLenum{GL_INVALID_VALUE});
  EXPECT_EQ(storage->BaseWidth(), 256u);

  // Alpha with 16-bit components has no layout here, and the refusal comes without disturbing the
  // layout already chosen. The same size with bytes is accepted and switches the layout to A8.
  EXPECT_EQ(storage->Define(0, 256, 256, GL_ALPHA, GL_ALPHA, GL_UNSIGNED_SHORT, false),
            GLenum{GL_INVALID_OPERATION});
  EXPECT_EQ(storage->TextureLayout(), D3DFMT_A8R8G8B8);
  ASSERT_EQ(storage->Define(0, 256, 256, GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, true), 0u);
  EXPECT_EQ(storage->TextureLayout(), D3DFMT_A8);
  EXPECT_EQ(storage->RequestedUsage(), CSTextureStorage::kDynamicWanted);

  // A zero width is no error. It empties the storage and also forgets the earlier wish for a
  // dynamic texture.
  EXPECT_EQ(DefineRgba(storage, 0, 0, 16), 0u);
  EXPECT_FALSE(storage->IsDefined());
  EXPECT_EQ(storage->RequestedUsage(), 0u);
}

// A 4x2 RGBA image has rows of 16 bytes, numbered 1 to 32 here, so row 1 must begin with 17 on the
// device wherever the pitch puts it.
TEST_F(TextureStorageTest, RealiseUploadsAtThePitchAndFillsUnwrittenLevels) {
  CSTexture2D* storage = Make<CSTexture2D>();
  ASSERT_EQ(DefineRgba(storage, 0, 4, 2), 0u);
  vitrel::TextureLevel* top = storage->Level(0, 0);
  ASSERT_TRUE(vitrel::AllocateLevel(top));
  for (size_t i = 0; i < top->byteSize; ++i) {
    top->data[i] = uint8_t(i + 1);
  }
  storage->Realise();
  auto* texture = static_cast<Direct3DTexture9*>(storage->D3DTexture());
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->Pool(), D3DPOOL_MANAGED);
  EXPECT_EQ(texture->GetLevelCount(), 3u);
  // The upload frees the client memory but keeps the level's description, so null data on a level
  // with a size does not mean that it was never written.
  EXPECT_EQ(storage->Level(0, 0)->data, nullptr);
  EXPECT_EQ(storage->Level(0, 0)->width, 4u);

  const Direct3DSurface9* level0 = texture->Surface(0, 0);
  // Without a pitch wider than the row, one copy of the whole image would pass as well, and the
  // row check below would prove nothing.
  ASSERT_GT(level0->Pitch(), 16u);
  for (uint32_t row = 0; row < 2; ++row) {
    for (uint32_t byte = 0; byte < 16; ++byte) {
      EXPECT_EQ(level0->Contents()[row * level0->Pitch() + byte], uint8_t(row * 16 + byte + 1));
    }
  }
  // Level 1 is 2x1 and was never allocated, so it gets opaque black. Bytes 4 to 7 are its second
  // and last pixel.
  const Direct3DSurface9* level1 = texture->Surface(0, 1);
  const uint8_t black[4] = {0, 0, 0, 0xFF};
  EXPECT_EQ(std::memcmp(&level1->Contents()[4], black, 4), 0);
  EXPECT_EQ(level1->Contents()[8], 0);  // past the row: untouched
}

// One pixel as it lies in memory, low byte first for 16-bit layouts. The length of the vector also
// serves as the pixel size when the surface is walked.
struct FillRow {
  GLenum format;
  GLenum internalFormat;
  GLenum type;
  std::vector<uint8_t> pixel;
};

TEST_F(TextureStorageTest, NeverWrittenLevelsUploadTheirLayoutsFill) {
  // Alpha is filled as opaque in the byte and packed layouts: 0x8000 sets the one alpha bit of
  // 5551, and 0xF000 the four of 4444. RGB bytes are stored with a fourth byte, which is 0xFF too.
  // The half-float fill is eight zero bytes, alpha included.
  const FillRow rows[] = {
      {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, {0, 0, 0, 0xFF}},
      {GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, {0, 0, 0, 0xFF}},
      {GL_BGRA_EXT, GL_BGRA_EXT, GL_UNSIGNED_BYTE, {0, 0, 0, 0xFF}},
      {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, {0x00, 0x80}},
      {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, {0x00, 0xF0}},
      {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, {0xFF}},
      {GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, {0x00, 0xFF}},
      {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, {0, 0}},
      {GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE, {0}},
      {GL_RGBA, GL_RGBA, GL_HALF_FLOAT_OES, {0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const FillRow& row : rows) {
    SCOPED_TRACE(testing::Message() << std::hex << row.format << " " << row.type);
    CSTexture2D* storage = Make<CSTexture2D>();
    ASSERT_EQ(storage->Define(0, 8, 8, row.format, row.internalFormat, row.type, false), 0u);
    storage->Realise();
    auto* texture = static_cast<Direct3DTexture9*>(storage->D3DTexture());
    ASSERT_NE(texture, nullptr);
    // Level 2 of an 8x8 chain is 2x2, small enough to compare in full while still having a second
    // row that starts at the pitch.
    const Direct3DSurface9* surface = texture->Surface(0, 2);
    const size_t bytes = row.pixel.size();
    for (uint32_t y = 0; y < 2; ++y) {
      for (uint32_t x = 0; x < 2; ++x) {
        EXPECT_EQ(std::memcmp(&surface->Contents()[y * surface->Pitch() + x * bytes],
                              row.pixel.data(), bytes),
                  0);
      }
    }
  }
}

// Six rows of texels round up to two rows of blocks, and the lower one is only half used. A copy
// that counted 6 / 4 = 1 block row would lose it.
TEST_F(TextureStorageTest, BlockImagesUploadEveryBlockRowWithinThePitch) {
  CSTexture2D* storage = Make<CSTexture2D>();
  ASSERT_EQ(storage->Define(0, 8, 6, 0, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, false), 0u);
  vitrel::TextureLevel* top = storage->Level(0, 0);
  ASSERT_EQ(top->byteSize, 64u);  // 2 x 2 blocks of 16 bytes
  ASSERT_TRUE(vitrel::AllocateLevel(top));
  for (size_t i = 0; i < top->byteSize; ++i) {
    // The values run from 0x80 to 0xBF and are never zero, so the zero expected at byte 32 shows
    // that the copy stopped at the end of the block row.
    top->data[i] = uint8_t(0x80 + i);
  }
  storage->Realise();
  auto* texture = static_cast<Direct3DTexture9*>(storage->D3DTexture());
  ASSERT_NE(texture, nullptr);
  const Direct3DSurface9* surface = texture->Surface(0, 0);
  for (uint32_t blockRow = 0; blockRow < 2; ++blockRow) {
    for (uint32_t byte = 0; byte < 32; ++byte) {
      EXPECT_EQ(surface->Contents()[blockRow * surface->Pitch() + byte],
                uint8_t(0x80 + blockRow * 32 + byte));
    }
    EXPECT_EQ(surface->Contents()[blockRow * surface->Pitch() + 32], 0);
  }
  EXPECT_EQ(storage->GetSurface(0), nullptr);  // block layouts cannot be rendered into
}

// The filter asks for mipmaps, but nothing beyond level 0 has been written, so the mip filter is
// turned off. Otherwise the fill of the unwritten levels would show when the texture is drawn
// small.
TEST_F(TextureStorageTest, MipFilteringNeedsALevelAboveTheFirst) {
  CSTexture2D* storage = Make<CSTexture2D>();
  ASSERT_EQ(DefineRgba(storage, 0, 64, 64), 0u);
  SamplerParameters parameters;
  parameters.minFilter = GL_LINEAR_MIPMAP_LINEAR;
  parameters.magFilter = GL_NEAREST;
  parameters.wrapS = GL_CLAMP_TO_EDGE;
  parameters.wrapT = GL_MIRRORED_REPEAT;
  storage->BindToSampler(3, parameters);
  EXPECT_EQ(StageTexture(3), storage->D3DTexture());
  EXPECT_EQ(SamplerState(3, D3DSAMP_MINFILTER), uint32_t{D3DTEXF_LINEAR});
  EXPECT_EQ(SamplerState(3, D3DSAMP_MIPFILTER), uint32_t{D3DTEXF_NONE});
  EXPECT_EQ(SamplerState(3, D3DSAMP_MAGFILTER), uint32_t{D3DTEXF_POINT});
  EXPECT_EQ(SamplerState(3, D3DSAMP_ADDRESSU), uint32_t{D3DTADDRESS_CLAMP});
  EXPECT_EQ(SamplerState(3, D3DSAMP_ADDRESSV), uint32_t{D3DTADDRESS_MIRROR});
  EXPECT_EQ(SamplerState(3, D3DSAMP_ADDRESSW), uint32_t{D3DTADDRESS_WRAP});

  // This records that level 1 has content without supplying any. The following bind then honours
  // the mipmap part of the filter.
  storage->NoteLevelWritten(1);
  storage->BindToSampler(3, parameters);
  EXPECT_EQ(SamplerState(3, D3DSAMP_MIPFILTER), uint32_t{D3DTEXF_LINEAR});
  // GL names both filters in one value: the first NEAREST becomes the minification filter and the
  // last the mip filter.
  parameters.minFilter = GL_NEAREST_MIPMAP_NEAREST;
  storage->BindToSampler(3, parameters);
  EXPECT_EQ(SamplerState(3, D3DSAMP_MINFILTER), uint32_t{D3DTEXF_POINT});
  EXPECT_EQ(SamplerState(3, D3DSAMP_MIPFILTER), uint32_t{D3DTEXF_POINT});
}

// A filter stands in for a wrap mode, a wrap mode for the minification filter, and a mipmap filter
// for magnification, which has no mipmaps. Both filters log the same message, hence the count of
// two. The states keep Direct3D's starting values, wrap and point.
TEST_F(TextureStorageTest, UnknownSamplingValuesAreLoggedAndLeaveTheirStates) {
  CSTexture2D* storage = Make<CSTexture2D>();
  ASSERT_EQ(DefineRgba(storage, 0, 4, 4), 0u);
  SamplerParameters parameters;
  parameters.wrapS = GL_LINEAR;
  parameters.minFilter = GL_REPEAT;
  parameters.magFilter = GL_LINEAR_MIPMAP_LINEAR;
  storage->BindToSampler(0, parameters);
  EXPECT_TRUE(log_.Contains("Unknown wrap mode !"));
  EXPECT_EQ(log_.Count("Unknown filter mode !"), 2u);
  EXPECT_EQ(SamplerState(0, D3DSAMP_ADDRESSU), uint32_t{D3DTADDRESS_WRAP});
  EXPECT_EQ(SamplerState(0, D3DSAMP_MINFILTER), uint32_t{D3DTEXF_POINT});
  EXPECT_EQ(SamplerState(0, D3DSAMP_MAGFILTER), uint32_t{D3DTEXF_POINT});
}

// Define still describes the full chain of seven levels, 100, 50, 25, 12, 6, 3 and 1, but such
// hardware takes these sizes without mipmaps. Creation therefore makes one level, discards the
// memory of level 1 although it was written, and leaves mip filtering off.
TEST_F(TextureStorageTest, NonPowerOfTwoOnConditionalHardwareHasOneLevel) {
  ASSERT_TRUE(vitrel::CurrentDevice()->ConditionalNonPow2());
  CSTexture2D* storage = Make<CSTexture2D>();
  ASSERT_EQ(DefineRgba(storage, 0, 100, 60), 0u);
  EXPECT_EQ(storage->LevelCount(), 7u);
  ASSERT_TRUE(vitrel::AllocateLevel(storage->Level(0, 1)));
  storage->NoteLevelWritten(1);
  SamplerParameters parameters;
  parameters.minFilter = GL_LINEAR_MIPMAP_LINEAR;
  storage->BindToSampler(0, parameters);
  ASSERT_NE(storage->D3DTexture(), nullptr);
  EXPECT_TRUE(storage->SingleLevel());
  EXPECT_EQ(storage->D3DTexture()->GetLevelCount(), 1u);
  EXPECT_EQ(storage->Level(0, 1)->data, nullptr);
  EXPECT_EQ(SamplerState(0, D3DSAMP_MIPFILTER), uint32_t{D3DTEXF_NONE});
  // The limit is that of the created texture, so level 1 has no surface even though the chain
  // describes it.
  EXPECT_EQ(storage->GetSurface(1), nullptr);
}

// Client memory for a depth level is dropped without an upload and without an error in the log. A
// 32x32 chain would have six levels, but the texture gets one.
TEST_F(TextureStorageTest, DepthTexturesAreSingleLevelDepthStencilsWithoutUploads) {
  CSTexture2D* storage = Make<CSTexture2D>();
  ASSERT_EQ(storage->Define(0, 32, 32, GL_DEPTH_COMPONENT, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT,
                            false),
            0u);
  ASSERT_TRUE(vitrel::AllocateLevel(storage->Level(0, 0)));
  SamplerParameters parameters;
  parameters.minFilter = GL_NEAREST;
  parameters.magFilter = GL_NEAREST;
  storage->BindToSampler(1, parameters);
  Direct3DBaseTexture9* texture = storage->D3DTexture();
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->Usage(), D3DUSAGE_DEPTHSTENCIL);
  EXPECT_EQ(texture->Pool(), D3DPOOL_DEFAULT);
  EXPECT_EQ(texture->GetLevelCount(), 1u);
  EXPECT_EQ(storage->Level(0, 0)->data, nullptr);
  EXPECT_FALSE(log_.Contains("Cannot upload texture data !"));
  // Depth textures are sampled with linear filters even though the parameters ask for nearest.
  EXPECT_EQ(SamplerState(1, D3DSAMP_MINFILTER), uint32_t{D3DTEXF_LINEAR});
  EXPECT_EQ(SamplerState(1, D3DSAMP_MAGFILTER), uint32_t{D3DTEXF_LINEAR});

  Direct3DSurface9* surface = storage->GetSurface(0);
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(surface->Usage(), D3DUSAGE_DEPTHSTENCIL);
  // GetSurface hands its caller a reference, which has to be released.
  surface->Release();
}

// Nothing was written by the client, so these locks come from filling the levels. The first level
// is locked with the discard flag and level 1 without it.
TEST_F(TextureStorageTest, DynamicTexturesDiscardTheirFirstLevel) {
  CSTexture2D* storage = Make<CSTexture2D>();
  ASSERT_EQ(storage->Define(0, 16, 16, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, true), 0u);
  storage->Realise();
  Direct3DBaseTexture9* texture = storage->D3DTexture();
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->Usage(), D3DUSAGE_DYNAMIC);
  EXPECT_EQ(texture->Pool(), D3DPOOL_DEFAULT);
  EXPECT_TRUE(storage->Lockable());
  EXPECT_EQ(texture->Surface(0, 0)->LastLockFlags(), D3DLOCK_DISCARD);
  EXPECT_EQ(texture->Surface(0, 1)->LastLockFlags(), 0u);
}

// The texture starts out managed, and Direct3D allows render targets only in the default pool, so
// the first GetSurface has to build a second texture and carry the images over. Realise has
// already freed the client memory, so the old texture is where they are found.
TEST_F(TextureStorageTest, RenderingIntoATextureKeepsItsImages) {
  CSTexture2D* storage = Make<CSTexture2D>();
  ASSERT_EQ(DefineRgba(storage, 0, 4, 4), 0u);
  vitrel::TextureLevel* top = storage->Level(0, 0);
  ASSERT_TRUE(vitrel::AllocateLevel(top));
  for (size_t i = 0; i < top->byteSize; ++i) {
    top->data[i] = uint8_t(i);
  }
  storage->Realise();
  ASSERT_EQ(storage->D3DTexture()->Pool(), D3DPOOL_MANAGED);

  // Level 1 of 4x4 is 2 wide. Asking for its surface also makes the storage count as having
  // mipmaps, since rendering is about to give that level content.
  Direct3DSurface9* surface = storage->GetSurface(1);
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(surface->Usage(), D3DUSAGE_RENDERTARGET);
  EXPECT_EQ(surface->Width(), 2u);
  EXPECT_TRUE(storage->HasMipmaps());
  surface->Release();

  // Read again after GetSurface, because the texture was replaced. The new one cannot be locked.
  Direct3DBaseTexture9* texture = storage->D3DTexture();
  EXPECT_EQ(texture->Pool(), D3DPOOL_DEFAULT);
  EXPECT_FALSE(storage->Lockable());
  const Direct3DSurface9* level0 = texture->Surface(0, 0);
  EXPECT_FALSE(level0->IsLockable());
  for (uint32_t row = 0; row < 4; ++row) {
    for (uint32_t byte = 0; byte < 16; ++byte) {
      EXPECT_EQ(level0->Contents()[row * level0->Pitch() + byte], uint8_t(row * 16 + byte));
    }
  }
  const uint8_t black[4] = {0, 0, 0, 0xFF};
  // Level 2 was never written, and its opaque black must survive the move as well.
  EXPECT_EQ(std::memcmp(texture->Surface(0, 2)->Contents().data(), black, 4), 0);

  // Later surfaces come from the same render-target texture.
  Direct3DSurface9* again = storage->GetSurface(0);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(storage->D3DTexture(), texture);
  again->Release();
  // A 4x4 chain ends at level 2, so 3 is the first level out of range.
  EXPECT_EQ(storage->GetSurface(3), nullptr);
  EXPECT_EQ(storage->GetSurface(-1), nullptr);
}

// Define accepts 64x32, and the shape is checked when the texture is to be created. Binding then
// logs once and leaves the stage empty, asking for a surface logs again, and the image of face 5
// stays in client memory throughout.
TEST_F(TextureStorageTest, CubeMapsMustBeSquare) {
  CSTextureCube* cube = Make<CSTextureCube>();
  ASSERT_EQ(DefineRgba(cube, 0, 64, 32), 0u);
  ASSERT_TRUE(vitrel::AllocateLevel(cube->Level(5, 0)));
  cube->BindToSampler(2, SamplerParameters{});
  EXPECT_EQ(cube->D3DTexture(), nullptr);
  EXPECT_EQ(StageTexture(2), nullptr);
  EXPECT_EQ(log_.Count("Cubemap must be SQUARE !"), 1u);
  EXPECT_EQ(cube->GetSurface(0, 0), nullptr);
  EXPECT_GT(log_.Count("Cubemap must be SQUARE !"), 1u);
  EXPECT_NE(cube->Level(5, 0)->data, nullptr);
}

// The byte 0x10 + face marks where an image came from, so faces uploaded in another order would
// show.
TEST_F(TextureStorageTest, CubeFacesUploadInFaceOrderAndRenderPerFace) {
  CSTextureCube* cube = Make<CSTextureCube>();
  ASSERT_EQ(DefineRgba(cube, 0, 8, 8), 0u);
  for (uint32_t face = 0; face < CSTextureCube::kFaces; ++face) {
    vitrel::TextureLevel* level = cube->Level(face, 0);
    ASSERT_TRUE(vitrel::AllocateLevel(level));
    std::memset(level->data, int(0x10 + face), level->byteSize);
  }
  cube->Realise();
  Direct3DBaseTexture9* texture = cube->D3DTexture();
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->Type(), D3DRTYPE_CUBETEXTURE);
  EXPECT_EQ(texture->GetLevelCount(), 4u);
  for (uint32_t face = 0; face < CSTextureCube::kFaces; ++face) {
    EXPECT_EQ(texture->Surface(face, 0)->Contents()[0], 0x10 + face);
  }
  // GetSurface takes the level first and the face second, the reverse of Level and Surface. This
  // is level 0 of face 4, hence 0x14.
  Direct3DSurface9* surface = cube->GetSurface(0, 4);
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(surface->Usage(), D3DUSAGE_RENDERTARGET);
  EXPECT_EQ(surface->Contents()[0], 0x14);
  surface->Release();
  // Rendering into one face replaces the whole cube texture, so the other faces must be carried
  // over too.
  EXPECT_EQ(cube->D3DTexture()->Surface(1, 0)->Contents()[0], 0x11);
}

// The indices follow Direct3D's face order, +X, -X, +Y, -Y, +Z, -Z. A target that is no face gives
// 0, the same as +X, so the result cannot be used to tell whether the target was a face.
TEST_F(TextureStorageTest, CubeFaceTargetsGiveTheirIndex) {
  const GLenum targets[] = {GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_NEGATIVE_X,
                            GL_TEXTURE_CUBE_MAP_POSITIVE_Y, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y,
                            GL_TEXTURE_CUBE_MAP_POSITIVE_Z, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z};
  for (uint32_t index = 0; index < 6; ++index) {
    EXPECT_EQ(vitrel::CubeFaceIndex(targets[index]), index);
  }
  EXPECT_EQ(vitrel::CubeFaceIndex(GL_TEXTURE_2D), 0u);
  EXPECT_EQ(vitrel::CubeFaceIndex(GL_TEXTURE_CUBE_MAP), 0u);
}

// With A8 refused, creation fails, the stage stays empty and the image is kept. The next bind
// tries again by itself.
TEST_F(TextureStorageTest, FailedCreationKeepsTheImagesForTheNextUse) {
  StandInControl::SetFormatSupported(D3DRTYPE_TEXTURE, 0, D3DFMT_A8, false);
  CSTexture2D* storage = Make<CSTexture2D>();
  ASSERT_EQ(storage->Define(0, 4, 4, GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, false), 0u);
  ASSERT_TRUE(vitrel::AllocateLevel(storage->Level(0, 0)));
  // 0x42 differs from the 0xFF that fills an unwritten alpha level, so finding it on the device
  // proves that the client's own image was uploaded.
  storage->Level(0, 0)->data[0] = 0x42;
  storage->BindToSampler(0, SamplerParameters{});
  EXPECT_EQ(storage->D3DTexture(), nullptr);
  EXPECT_EQ(StageTexture(0), nullptr);
  EXPECT_TRUE(log_.Contains("D3DErr [D3DERR_INVALIDCALL][0x8876086C] !"));

  StandInControl::SetFormatSupported(D3DRTYPE_TEXTURE, 0, D3DFMT_A8, true);
  storage->BindToSampler(0, SamplerParameters{});
  ASSERT_NE(storage->D3DTexture(), nullptr);
  EXPECT_EQ(StageTexture(0), storage->D3DTexture());
  EXPECT_EQ(storage->D3DTexture()->Surface(0, 0)->Contents()[0], 0x42);
}

TEST_F(TextureStorageTest, ResetAndReleaseLetGoOfTheTexture) {
  // The device already holds default-pool resources of its own, so the counts below are taken
  // relative to this one.
  const int streamingBuffers = D3D().DefaultPoolResources();
  CSTexture2D* storage = Make<CSTexture2D>();
  ASSERT_EQ(DefineRgba(storage, 0, 8, 8), 0u);
  storage->BindToSampler(0, SamplerParameters{});
  ASSERT_NE(StageTexture(0), nullptr);
  EXPECT_EQ(D3D().DefaultPoolResources(), streamingBuffers);
  // Reset also takes the texture off the stage it was bound to, since a stage holds a reference
  // that would keep it alive.
  storage->Reset();
  EXPECT_EQ(storage->D3DTexture(), nullptr);
  EXPECT_EQ(StageTexture(0), nullptr);
  EXPECT_FALSE(storage->IsDefined());
  EXPECT_EQ(storage->Level(0, 0)->width, 0u);

  // The storage can be defined anew after Reset. Dynamic textures live in the default pool, and
  // Direct3D refuses to reset a device while such resources remain, so the count must return to
  // its start.
  ASSERT_EQ(storage->Define(0, 8, 8, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, true), 0u);
  storage->Realise();
  EXPECT_EQ(D3D().DefaultPoolResources(), streamingBuffers + 1);
  storage->Reset();
  EXPECT_EQ(D3D().DefaultPoolResources(), streamingBuffers);
}

// Binding logs and leaves the stage empty but still sets the sampler states. The mip filter
// follows the parameters here without a written level, unlike in 2D storage.
TEST_F(TextureStorageTest, VolumeStorageIsNeverDefinedAndBindsNothing) {
  vitrel::CSTexture3D* volume = Make<vitrel::CSTexture3D>();
  EXPECT_FALSE(volume->IsDefined());
  SamplerParameters parameters;
  parameters.minFilter = GL_LINEAR_MIPMAP_NEAREST;
  volume->BindToSampler(4, parameters);
  EXPECT_TRUE(log_.Contains("TODO !"));
  EXPECT_EQ(StageTexture(4), nullptr);
  EXPECT_EQ(SamplerState(4, D3DSAMP_MIPFILTER), uint32_t{D3DTEXF_POINT});
}

}  // namespace
