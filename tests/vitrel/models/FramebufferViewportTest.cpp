#include "platform/Direct3DDevice9.h"
#include "platform/StandInControl.h"
#include "support/DrawFixture.h"

#include <gtest/gtest.h>

namespace {

using FramebufferViewportTest = DrawFixture;

// The viewport the device draws with now.
d3d9::D3DVIEWPORT9 DeviceViewport(d3d9::Direct3DDevice9& device) {
  d3d9::D3DVIEWPORT9 viewport{};
  device.GetViewport(&viewport);
  return viewport;
}

// A render-to-texture pass larger than the window, as shadow maps are
// drawn: the viewport set just after binding the framebuffer object is
// for the framebuffer object, and the one set after binding the window
// back is for the window. Neither is checked against the other target.
TEST_F(FramebufferViewportTest, AViewportIsCheckedAgainstTheTargetItDrawsInto) {
  const float triangle[9] = {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f};
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, triangle);
  glEnableVertexAttribArray(0);
  GLuint framebuffer = 0;
  GLuint colour = 0;
  glGenFramebuffers(1, &framebuffer);
  glGenRenderbuffers(1, &colour);
  glBindRenderbuffer(GL_RENDERBUFFER, colour);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, 1024, 1024);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
  for (int frame = 0; frame < 2; ++frame) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, 1024, 1024);
    glClear(GL_COLOR_BUFFER_BIT);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    EXPECT_EQ(DeviceViewport(D3D()).Width, 1024u);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, 640, 480);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    EXPECT_EQ(DeviceViewport(D3D()).Width, 640u);
    EXPECT_EQ(DeviceViewport(D3D()).Height, 480u);
  }
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  EXPECT_EQ(d3d9::StandInControl::RefusedDrawCount(), 0u);
  EXPECT_EQ(Draws().size(), 4u);
  EXPECT_FALSE(log_.Contains("GLES2 ERR")) << log_.Text();

  // Asking a smaller framebuffer for its status binds it, but draws
  // nothing: the window's viewport is not checked against it.
  GLuint small = 0;
  GLuint smallColour = 0;
  glGenRenderbuffers(1, &smallColour);
  glBindRenderbuffer(GL_RENDERBUFFER, smallColour);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, 64, 64);
  glGenFramebuffers(1, &small);
  glBindFramebuffer(GL_FRAMEBUFFER, small);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, smallColour);
  EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum{GL_FRAMEBUFFER_COMPLETE});
  glViewport(0, 0, 64, 64);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  EXPECT_EQ(DeviceViewport(D3D()).Width, 64u);
  EXPECT_FALSE(log_.Contains("GLES2 ERR")) << log_.Text();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);

  // A viewport the window cannot hold is still refused when something is
  // drawn with it.
  glViewport(0, 0, 1024, 1024);
  EXPECT_TRUE(log_.Contains("D3DErr [D3DERR_INVALIDCALL]"));
}

}  // namespace
