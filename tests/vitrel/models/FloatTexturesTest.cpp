#include "CSTexture.h"
#include "CSTexture2D.h"
#include "HalfPrecision.h"
#include "support/CurrentDeviceFixture.h"

#include <gtest/gtest.h>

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
  // The bytes of level 0 of the bound texture's image.
  std::vector<uint8_t> LevelBytes(GLuint texture, size_t count) {
    auto* object = static_cast<vitrel::CSTexture*>(Device().LookupObject(texture));
    const uint8_t* data = object->Storage2D().Level(0, 0)->data;
    return data != nullptr ? std::vector<uint8_t>(data, data + count) : std::vector<uint8_t>{};
  }
};

template <class Element>
std::vector<uint8_t> BytesOf(std::initializer_list<Element> elements) {
  std::vector<uint8_t> bytes(elements.size() * sizeof(Element));
  std::memcpy(bytes.data(), elements.begin(), bytes.size());
  return bytes;
}

// Every format of the two float extensions is taken where they are
// offered: RGB and alpha data are widened into four channels, RGB with an
// alpha of 1, alpha with black.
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
    glDeleteTextures(1, &texture);
  }
  EXPECT_EQ(ran, std::size(cases));
}

}  // namespace
