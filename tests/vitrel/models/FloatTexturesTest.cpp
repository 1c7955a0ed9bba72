#include "CSTexture.h"
#include "CSTexture2D.h"
#include "HalfPrecision.h"
#include "support/CurrentDeviceFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

class FloatTexturesTest : public CurrentDeviceFixture {
 protected:
  bool Offered(const std::string& name) {
    std::istringstream text(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)));
    for (std::string offered; text >> offered;) {
      if (offered == name) {
        return true;
      }
    }
    return false;
  }
  // The first bytes of level 0 of the texture's image, as many as it has
  // up to count.
  std::vector<uint8_t> LevelBytes(GLuint texture, size_t count) {
    auto* object =
        static_cast<vitrel::CSTexture*>(Device().LookupObject(vitrel::kTextureObject, texture));
    const vitrel::TextureLevel* level = object->Storage2D().Level(0, 0);
    return level->data != nullptr
               ? std::vector<uint8_t>(level->data, level->data + std::min(count, level->byteSize))
               : std::vector<uint8_t>{};
  }
  d3d9::D3DFORMAT LevelLayout(GLuint texture) {
    auto* object =
        static_cast<vitrel::CSTexture*>(Device().LookupObject(vitrel::kTextureObject, texture));
    return object->Storage2D().Level(0, 0)->layout;
  }
};

template <class Element>
std::vector<uint8_t> BytesOf(std::initializer_list<Element> elements) {
  std::vector<uint8_t> bytes(elements.size() * sizeof(Element));
  std::memcpy(bytes.data(), elements.begin(), bytes.size());
  return bytes;
}

// Every format of the two float extensions is taken where they are
// offered, and every one that is not RGBA is widened into four channels
// that sample as OpenGL ES reads it: RGB with an alpha of 1, alpha with
// black, luminance as red, green and blue.
TEST_F(FloatTexturesTest, EveryFormatOfTheOfferedFloatExtensionsIsTaken) {
  using vitrel::kHalfOne;
  constexpr uint16_t kHalfTwo = 0x4000;
  struct Case {
    const char* extension;
    GLenum format;
    GLenum type;
    std::vector<uint8_t> pixel;
    std::vector<uint8_t> stored;
  };
  const Case cases[] = {
      {"GL_OES_texture_float", GL_RGB, GL_FLOAT, BytesOf({0.25f, 0.5f, 2.0f}),
       BytesOf({0.25f, 0.5f, 2.0f, 1.0f})},
      {"GL_OES_texture_float", GL_ALPHA, GL_FLOAT, BytesOf({0.75f}),
       BytesOf({0.0f, 0.0f, 0.0f, 0.75f})},
      {"GL_OES_texture_float", GL_RGBA, GL_FLOAT, BytesOf({1.0f, 2.0f, 3.0f, 4.0f}),
       BytesOf({1.0f, 2.0f, 3.0f, 4.0f})},
      {"GL_OES_texture_half_float", GL_RGB, GL_HALF_FLOAT_OES,
       BytesOf<uint16_t>({kHalfTwo, kHalfOne, kHalfTwo}),
       BytesOf<uint16_t>({kHalfTwo, kHalfOne, kHalfTwo, kHalfOne})},
      {"GL_OES_texture_half_float", GL_ALPHA, GL_HALF_FLOAT_OES, BytesOf<uint16_t>({kHalfTwo}),
       BytesOf<uint16_t>({0, 0, 0, kHalfTwo})},
      {"GL_OES_texture_float", GL_LUMINANCE, GL_FLOAT, BytesOf({0.5f}),
       BytesOf({0.5f, 0.5f, 0.5f, 1.0f})},
      {"GL_OES_texture_float", GL_LUMINANCE_ALPHA, GL_FLOAT, BytesOf({0.5f, 0.25f}),
       BytesOf({0.5f, 0.5f, 0.5f, 0.25f})},
      {"GL_OES_texture_half_float", GL_LUMINANCE, GL_HALF_FLOAT_OES, BytesOf<uint16_t>({kHalfTwo}),
       BytesOf<uint16_t>({kHalfTwo, kHalfTwo, kHalfTwo, kHalfOne})},
      {"GL_OES_texture_half_float", GL_LUMINANCE_ALPHA, GL_HALF_FLOAT_OES,
       BytesOf<uint16_t>({kHalfOne, kHalfTwo}),
       BytesOf<uint16_t>({kHalfOne, kHalfOne, kHalfOne, kHalfTwo})},
  };
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // The stand-in's hardware of either model has the float render targets
  // both extensions need.
  size_t ran = 0;
  for (const Case& c : cases) {
    if (!Offered(c.extension)) {
      continue;
    }
    ++ran;
    SCOPED_TRACE(std::string(c.extension) + " " + std::to_string(c.format));
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    std::vector<uint8_t> image;
    for (int pixel = 0; pixel < 4; ++pixel) {
      image.insert(image.end(), c.pixel.begin(), c.pixel.end());
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(c.format), 2, 2, 0, c.format, c.type, image.data());
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
    const std::vector<uint8_t> level = LevelBytes(texture, 4 * c.stored.size());
    ASSERT_EQ(level.size(), 4 * c.stored.size());
    EXPECT_TRUE(std::equal(c.stored.begin(), c.stored.end(), level.end() - c.stored.size()));
    // Updates of part of the image take the same data.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 1, 1, 1, 1, c.format, c.type, c.pixel.data());
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
    // The device texture has the four channels: Direct3D 9 samples its
    // one- and two-channel float layouts with green and blue 1.
    EXPECT_EQ(LevelLayout(texture),
              c.type == GL_FLOAT ? d3d9::D3DFMT_A32B32G32R32F : d3d9::D3DFMT_A16B16G16R16F);
    glDeleteTextures(1, &texture);
  }
  EXPECT_EQ(ran, std::size(cases));
  EXPECT_FALSE(log_.Contains("GLES2 ERR")) << log_.Text();
}

}  // namespace
