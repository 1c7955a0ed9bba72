#include "CSTexture.h"
#include "CSTexture2D.h"
#include "SurfaceReadBack.h"
#include "support/CurrentDeviceFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using Pixel = std::array<uint8_t, 4>;

class DeviceMipmapsTest : public CurrentDeviceFixture {
 protected:
  vitrel::CSTextureStorage& Storage2D() {
    return static_cast<vitrel::CSTexture*>(Device().LookupObject(vitrel::kTextureObject, name_))
        ->Storage2D();
  }
  // The first pixel of a level as the device holds it.
  Pixel LevelPixel(GLint level) {
    Pixel pixel{};
    vitrel::ReadRequest request;
    request.width = 1;
    request.height = 1;
    request.format = GL_RGBA;
    request.type = GL_UNSIGNED_BYTE;
    request.pixels = pixel.data();
    EXPECT_EQ(Storage2D().ReadPixels(request, 0, level), 0u);
    return pixel;
  }
  GLuint name_ = 0;
};

// A texture already on the device, uploaded or rendered into, has its
// levels filtered from the image the device holds: a 2x2 base whose left
// column is white and right column black gives a grey level 1.
TEST_F(DeviceMipmapsTest, ImagesOnTheDeviceAreFilteredFromItsBaseLevel) {
  const Pixel grey{127, 127, 127, 255};
  const Pixel white{255, 255, 255, 255};
  const Pixel black{0, 0, 0, 255};
  for (const bool rendered : {false, true}) {
    SCOPED_TRACE(rendered ? "rendered into" : "uploaded");
    glGenTextures(1, &name_);
    glBindTexture(GL_TEXTURE_2D, name_);
    if (rendered) {
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
      GLuint framebuffer = 0;
      glGenFramebuffers(1, &framebuffer);
      glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name_, 0);
      ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum{GL_FRAMEBUFFER_COMPLETE});
      glViewport(0, 0, 2, 2);
      ClearWithBox({0, 0, 0, 1}, {1, 1, 1, 1}, 0, 0, 1, 2);
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      ASSERT_NE(Storage2D().CreationUsage() & d3d9::D3DUSAGE_RENDERTARGET, 0u);
    } else {
      const Pixel pixels[4] = {white, black, white, black};
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
      Storage2D().Realise();
      ASSERT_TRUE(Storage2D().Lockable());
    }
    ASSERT_NE(Storage2D().D3DTexture(), nullptr);
    ASSERT_EQ(LevelPixel(0), white);
    LogCapture log;
    glGenerateMipmap(GL_TEXTURE_2D);
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
    EXPECT_TRUE(Storage2D().HasMipmaps());
    EXPECT_EQ(LevelPixel(1), grey);
    EXPECT_EQ(LevelPixel(0), white);
    EXPECT_FALSE(log.Contains("GLES2 ERR")) << log.Text();
  }
}

}  // namespace
