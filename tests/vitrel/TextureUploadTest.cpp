/*
 * Checks the GL calls that load images, whole, partial and compressed, by their error codes and by
 * the bytes that end up in storage or on the Direct3D surface. A test usually defines an image,
 * calls BindToSampler to have the device texture made, and then writes sub-images whose result is
 * read back from that texture. glGetError clears what it returns, so an expectation covers the
 * calls made since the one before it.
 */
#include "CSTexture.h"
#include "CSTexture2D.h"
#include "CSTextureCube.h"
#include "platform/Direct3DBaseTexture9.h"
#include "platform/Direct3DSurface9.h"
#include "support/CurrentDeviceFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace d3d9;
using Bytes = std::vector<uint8_t>;
using vitrel::CSTextureStorage;

class TextureUploadTest : public CurrentDeviceFixture {
 protected:
  // The base class must go first, as GL calls need a current context. The bind is needed as well
  // as the name: a name has no texture object until it is first bound, and Texture() looks that
  // object up.
  void SetUp() override {
    CurrentDeviceFixture::SetUp();
    glGenTextures(1, &name_);
    glBindTexture(GL_TEXTURE_2D, name_);
  }
  vitrel::CSTexture& Texture() {
    return *static_cast<vitrel::CSTexture*>(Device().LookupObject(vitrel::kTextureObject, name_));
  }
  CSTextureStorage& Storage2D() { return Texture().Storage2D(); }
  // Bytes of a row of the realised level 0, read at the device's pitch.
  Bytes DeviceRow(uint32_t row, size_t count) {
    // The storage must have been realised, usually by BindToSampler, or there is no texture to
    // read. In a compressed texture, a row here is a row of blocks.
    const Direct3DSurface9* surface = Storage2D().D3DTexture()->Surface(0, 0);
    const uint8_t* start = surface->Contents().data() + size_t(row) * surface->Pitch();
    return Bytes(start, start + count);
  }
  GLuint name_ = 0;
};

// 8x4 gives four levels, 8, 4, 2 and 1. Null pixels describe the chain without allocating memory
// for level 0.
TEST_F(TextureUploadTest, NullPixelsDefineTheChainAndAWrongSizeIsRefused) {
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 8, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  EXPECT_TRUE(Storage2D().IsDefined());
  EXPECT_EQ(Storage2D().LevelCount(), 4u);
  EXPECT_EQ(Storage2D().Level(0, 0)->data, nullptr);

  // Format, internal format and height are valid and the same throughout, so a row fails for the
  // one value it changes. The width is never 8, so a call that got through would show in the base
  // width below.
  const struct {
    GLenum target;
    GLint level;
    GLsizei width;
    GLint border;
    GLenum type;
    GLenum error;
  } rows[] = {
      {GL_TEXTURE_2D, 0, 4, 1, GL_UNSIGNED_BYTE, GL_INVALID_VALUE},
      {GL_TEXTURE_CUBE_MAP, 0, 4, 0, GL_UNSIGNED_BYTE, GL_INVALID_ENUM},
      {GL_TEXTURE_2D, 0, -1, 0, GL_UNSIGNED_BYTE, GL_INVALID_VALUE},
      {GL_TEXTURE_2D, -1, 4, 0, GL_UNSIGNED_BYTE, GL_INVALID_VALUE},
      {GL_TEXTURE_2D, 0, 4, 0, GL_UNSIGNED_SHORT_5_6_5, GL_INVALID_OPERATION},
  };
  for (const auto& row : rows) {
    glTexImage2D(row.target, row.level, GL_RGBA, row.width, 4, row.border, GL_RGBA, row.type,
                 nullptr);
    EXPECT_EQ(glGetError(), row.error) << row.target << " " << row.width;
  }
  // None of the refused calls touched the chain.
  EXPECT_EQ(Storage2D().BaseWidth(), 8u);
  EXPECT_EQ(Storage2D().LevelCount(), 4u);
}

// A cube face's image goes to the cube map bound beside the 2D texture,
// refused or not, and leaves the 2D texture as it was.
TEST_F(TextureUploadTest, CubeFacesReachTheCubeMapAndLeaveThe2DTextureAlone) {
  // No cube map is bound by name, so the faces go to the default one. The 2D texture gets an image
  // first, to show that it survives.
  const uint8_t pixels[4 * 4 * 4] = {1, 2, 3, 4};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_Y, 0, GL_RGB, 8, 8, 0, GL_RGB,
               GL_UNSIGNED_SHORT_4_4_4_4, pixels);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_OPERATION});
  // The cube map has no image yet, so there is nothing to write into. The 2D texture does have
  // one, and the call would succeed if it were sent there by mistake.
  glTexSubImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X, 0, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                  pixels);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_OPERATION});
  glTexImage2D(GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               nullptr);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  EXPECT_TRUE(Device().BoundTexture(GL_TEXTURE_CUBE_MAP)->IsDefined());
  ASSERT_TRUE(Storage2D().IsDefined());
  // The first pixel is red 1, green 2, blue 3, and blue is stored first. The data can still be
  // read here because no bind has uploaded and freed it.
  EXPECT_EQ(Storage2D().Level(0, 0)->data[0], 3);  // blue first in memory
  EXPECT_EQ(Texture().GetSubtype(), vitrel::CSTexture::Subtype::Texture2D);
}

TEST_F(TextureUploadTest, SubImagesWriteTheRectangleAtTheLevelPitchWithTheUnpackAlignment) {
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 4, 4, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
  // Realising first makes the sub-image below go to a device texture that already holds the opaque
  // black fill.
  Texture().BindToSampler(0);
  ASSERT_NE(Storage2D().D3DTexture(), nullptr);
  // Two rows of two RGB pixels, each row padded to 8 bytes by alignment 4.
  const uint8_t pixels[] = {10, 11, 12, 20, 21, 22, 0, 0, 30, 31, 32, 40, 41, 42, 0, 0};
  glTexSubImage2D(GL_TEXTURE_2D, 0, 1, 2, 2, 2, GL_RGB, GL_UNSIGNED_BYTE, pixels);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  // Column 0 lies outside the rectangle and keeps its fill. The pixel 10, 11, 12 arrives as 12,
  // 11, 10 with an alpha of 0xFF. Row 3 has to start from byte 8 of the source, not byte 6,
  // because of the padding.
  const Bytes expected2 = {0, 0, 0, 0xFF, 12, 11, 10, 0xFF, 22, 21, 20, 0xFF};
  EXPECT_EQ(DeviceRow(2, 12), expected2);
  const Bytes expected3 = {0, 0, 0, 0xFF, 32, 31, 30, 0xFF, 42, 41, 40, 0xFF};
  EXPECT_EQ(DeviceRow(3, 12), expected3);

  // Data of another format than the texture's are refused; an empty
  // rectangle or no data writes nothing, and is no error.
  const uint8_t rgba[] = {1, 2, 3, 0x40};
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_OPERATION});
  // An offset equal to the size is allowed as long as the rectangle is empty, since 4 + 0 does not
  // pass 4. Below, 3 + 2 = 5 does, and that is an error.
  glTexSubImage2D(GL_TEXTURE_2D, 0, 4, 4, 0, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  EXPECT_EQ(DeviceRow(0, 3), (Bytes{0, 0, 0}));
  glTexSubImage2D(GL_TEXTURE_2D, 0, 3, 0, 2, 1, GL_RGB, GL_UNSIGNED_BYTE, pixels);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_VALUE});
  glTexSubImage2D(GL_TEXTURE_2D, 1, 0, 0, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, pixels);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_OPERATION});  // no image at level 1
}

// The type matches and only the format differs, so the refusal shows that sub-images are not
// converted to the texture's format.
TEST_F(TextureUploadTest, LuminanceIntoAnArgbTextureIsRefused) {
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  const uint8_t luminance[] = {9};
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1, 1, GL_LUMINANCE, GL_UNSIGNED_BYTE, luminance);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_OPERATION});
}

TEST_F(TextureUploadTest, SubImagesAskForDynamicTextures) {
  const uint8_t pixels[4 * 4 * 4] = {};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  // Binding makes the texture before the sub-image is seen, so it is not dynamic. The later
  // sub-image records the wish in RequestedUsage, which is separate from the usage the texture was
  // created with.
  Texture().BindToSampler(0);
  EXPECT_EQ(Storage2D().CreationUsage() & D3DUSAGE_DYNAMIC, 0u);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  EXPECT_NE(Storage2D().RequestedUsage() & CSTextureStorage::kDynamicWanted, 0u);

  // Not used yet: the first texture made is dynamic, and a whole level 0
  // is written with a discarding lock.
  GLuint fresh = 0;
  glGenTextures(1, &fresh);
  glBindTexture(GL_TEXTURE_2D, fresh);
  auto& texture =
      *static_cast<vitrel::CSTexture*>(Device().LookupObject(vitrel::kTextureObject, fresh));
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // Coming before the first bind, this sub-image makes the request in time for creation.
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  texture.BindToSampler(0);
  EXPECT_NE(texture.Storage2D().CreationUsage() & D3DUSAGE_DYNAMIC, 0u);
  // Overwriting the whole level makes its old contents worthless, so they may be discarded. The
  // single texel further down must not discard, or the other fifteen would be lost.
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  EXPECT_EQ(texture.Storage2D().D3DTexture()->Surface(0, 0)->LastLockFlags(), D3DLOCK_DISCARD);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 1, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  EXPECT_EQ(texture.Storage2D().D3DTexture()->Surface(0, 0)->LastLockFlags(), 0u);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
}

// DXT1 packs 4x4 texels into 8 bytes, so 8x8 takes 2 x 2 blocks, or 32 bytes. One byte less is
// refused, and so is a format that is not compressed. Neither failed call may harm the image
// loaded first.
TEST_F(TextureUploadTest, CompressedImagesGoInBlockRowsAndTailLevelsTakeTheirOwnSize) {
  std::vector<uint8_t> blocks(8 * 4);
  for (size_t i = 0; i < blocks.size(); ++i) {
    blocks[i] = uint8_t(i + 1);
  }
  glCompressedTexImage2D(GL_TEXTURE_2D, 0, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 8, 8, 0, 32,
                         blocks.data());
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  glCompressedTexImage2D(GL_TEXTURE_2D, 0, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 8, 8, 0, 31,
                         blocks.data());
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_VALUE});
  glCompressedTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 8, 8, 0, 32, blocks.data());
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_ENUM});

  Texture().BindToSampler(0);
  ASSERT_NE(Storage2D().D3DTexture(), nullptr);
  EXPECT_EQ(DeviceRow(0, 16), Bytes(blocks.begin(), blocks.begin() + 16));
  EXPECT_EQ(DeviceRow(1, 16), Bytes(blocks.begin() + 16, blocks.end()));

  const uint8_t block[8] = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7};
  // Blocks cannot be split, so an offset of 2 is refused while 4, 4 addresses the last block.
  glCompressedTexSubImage2D(GL_TEXTURE_2D, 0, 2, 0, 4, 4, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 8,
                            block);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_OPERATION});
  glCompressedTexSubImage2D(GL_TEXTURE_2D, 0, 4, 4, 4, 4, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 8,
                            block);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  // In the second block row, the left block keeps bytes 17 to 24 and the right one is replaced.
  Bytes expected(blocks.begin() + 16, blocks.begin() + 24);
  expected.insert(expected.end(), block, block + 8);
  EXPECT_EQ(DeviceRow(1, 16), expected);

  // A 2x2 tail level is one whole block.
  glCompressedTexImage2D(GL_TEXTURE_2D, 2, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 2, 2, 0, 8, nullptr);
  // A width of 2 is no multiple of 4, but it is accepted because the rectangle covers the whole
  // level.
  glCompressedTexSubImage2D(GL_TEXTURE_2D, 2, 0, 0, 2, 2, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 8,
                            block);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  // 2x2 is what level 2 of an 8x8 chain should be, so defining it keeps the device texture, and
  // the block can be read there without another bind.
  const Direct3DSurface9* tail = Storage2D().D3DTexture()->Surface(0, 2);
  EXPECT_EQ(Bytes(tail->Contents().begin(), tail->Contents().begin() + 8), Bytes(block, block + 8));
}

}  // namespace
