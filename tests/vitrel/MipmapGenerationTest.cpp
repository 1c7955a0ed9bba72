/*
 * Drives mipmap generation and volume image calls through the GL entry points, then looks past
 * them at the texture's stored level records. The fixture generates and binds one 2D texture, and
 * its helpers find that texture's storage by name, so a test can compare the bytes of a level
 * directly. Error codes are read after each call under test, since glGetError also clears the
 * recorded error.
 */
#include "CSTexture.h"
#include "CSTexture2D.h"
#include "support/CurrentDeviceFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

class MipmapGenerationTest : public CurrentDeviceFixture {
 protected:
  // The base set-up must come first, because the GL calls after it need a current context. Binding
  // matters too: a generated name has no object to look up until it is bound.
  void SetUp() override {
    CurrentDeviceFixture::SetUp();
    glGenTextures(1, &name_);
    glBindTexture(GL_TEXTURE_2D, name_);
  }
  vitrel::CSTextureStorage& Storage2D() {
    return static_cast<vitrel::CSTexture*>(Device().LookupObject(vitrel::kTextureObject, name_))
        ->Storage2D();
  }
  // A level without data gives an empty vector, so a test can tell it from a level holding zeros.
  Bytes LevelBytes(uint32_t level) {
    const vitrel::TextureLevel* record = Storage2D().Level(0, level);
    return record->data != nullptr ? Bytes(record->data, record->data + record->byteSize)
                                   : Bytes{};
  }
  GLuint name_ = 0;
};

TEST_F(MipmapGenerationTest, LevelsAreBoxFilteredBeforeTheTextureIsOnTheDevice) {
  // A 2x2 luminance image: the single pixel of level 1 is the average.
  const uint8_t pixels[] = {10, 20, 30, 40};
  // A row is only 2 bytes long. With the default alignment of 4, the second row would be read from
  // offset 4, past the end of the array.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, 2, 2, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, pixels);
  glGenerateMipmap(GL_TEXTURE_2D);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  EXPECT_TRUE(Storage2D().HasMipmaps());
  const Bytes level1 = LevelBytes(1);
  ASSERT_FALSE(level1.empty());
  // (10 + 20 + 30 + 40) / 4 = 25.
  EXPECT_EQ(level1[0], 25);

  // Volume textures are not offered; a cube map needs all six faces.
  glGenerateMipmap(GL_TEXTURE_3D_OES);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_ENUM});
  glGenerateMipmap(GL_TEXTURE_CUBE_MAP);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_OPERATION});
  // One face of six is still incomplete, so the error stays the same as with no face at all.
  glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X, 0, GL_LUMINANCE, 2, 2, 0, GL_LUMINANCE,
               GL_UNSIGNED_BYTE, pixels);
  glGenerateMipmap(GL_TEXTURE_CUBE_MAP);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_OPERATION});
  glGenerateMipmap(GL_TEXTURE);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_ENUM});
}

TEST_F(MipmapGenerationTest, VolumeImagesAreRefusedWithoutTouchingOtherImages) {
  const Bytes pixels(16, 7);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // The lambdas capture nothing, which lets them convert to plain function pointers.
  struct Case {
    void (*call)();
    GLenum error;
  };
  const Case cases[] = {
      {[] { glTexImage3DOES(GL_TEXTURE_3D_OES, 0, GL_RGBA, 2, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                            nullptr); },
       GL_INVALID_OPERATION},
      {[] { glTexImage3DOES(GL_TEXTURE_3D_OES, 0, GL_RGBA, 2, 2, 2, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                            nullptr); },
       GL_INVALID_VALUE},
      {[] { glTexImage3DOES(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                            nullptr); },
       GL_INVALID_ENUM},
      {[] { glTexSubImage3DOES(GL_TEXTURE_3D_OES, 0, 0, 0, 0, 2, 2, -1, GL_RGBA,
                               GL_UNSIGNED_BYTE, nullptr); },
       GL_INVALID_VALUE},
      {[] { glTexSubImage3DOES(GL_TEXTURE_3D_OES, 0, 0, 0, 0, 2, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE,
                               nullptr); },
       GL_INVALID_OPERATION},
      {[] { glCompressedTexImage3DOES(GL_TEXTURE_3D_OES, 0, GL_RGBA, 4, 4, 4, 0, 0, nullptr); },
       GL_INVALID_ENUM},
      {[] { glCompressedTexSubImage3DOES(GL_TEXTURE_3D_OES, 0, 0, 0, 0, 4, 4, 4,
                                         GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 8, nullptr); },
       GL_INVALID_OPERATION},
  };
  // The first case is well formed and still refused, with GL_INVALID_OPERATION. The others put one
  // bad argument in its place, such as a border of 1, a 2D target or a negative depth, and show
  // that such errors are reported ahead of the general refusal.
  for (const Case& c : cases) {
    c.call();
    EXPECT_EQ(glGetError(), c.error);
  }
  EXPECT_TRUE(Storage2D().IsDefined());
  // The 2x2 RGBA image is 16 bytes, and all must still hold 7 after the refused calls.
  EXPECT_EQ(LevelBytes(0), pixels);
}

}  // namespace
