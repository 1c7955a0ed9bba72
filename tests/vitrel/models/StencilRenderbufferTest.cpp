#include "CSFrameBuffer.h"
#include "platform/Direct3DSurface9.h"
#include "support/CurrentDeviceFixture.h"

#include <gtest/gtest.h>

namespace {

class StencilRenderbufferTest : public CurrentDeviceFixture {
 protected:
  void SetUp() override {
    CurrentDeviceFixture::SetUp();
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  }
  static GLuint Renderbuffer(GLenum format, GLsizei size) {
    GLuint name = 0;
    glGenRenderbuffers(1, &name);
    glBindRenderbuffer(GL_RENDERBUFFER, name);
    glRenderbufferStorage(GL_RENDERBUFFER, format, size, size);
    return name;
  }
  static void Attach(GLenum attachment, GLuint renderbuffer) {
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, renderbuffer);
  }
  GLuint framebuffer_ = 0;
};

// GL_STENCIL_INDEX8 is a core format: it gets a surface that holds
// stencil, and a framebuffer with it as its only stencil clears and draws
// with stencil, and tests no depth (it has none), while the window does.
TEST_F(StencilRenderbufferTest, StencilIndex8HoldsStencil) {
  Attach(GL_COLOR_ATTACHMENT0, Renderbuffer(GL_RGBA4, 32));
  Attach(GL_STENCIL_ATTACHMENT, Renderbuffer(GL_STENCIL_INDEX8, 32));
  ASSERT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum{GL_FRAMEBUFFER_COMPLETE});
  GLint bits[2] = {-1, -1};
  glGetIntegerv(GL_STENCIL_BITS, &bits[0]);
  glGetIntegerv(GL_DEPTH_BITS, &bits[1]);
  EXPECT_EQ(bits[0], 8);
  EXPECT_EQ(bits[1], 0);
  glEnable(GL_DEPTH_TEST);
  glClear(GL_STENCIL_BUFFER_BIT);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  EXPECT_EQ(D3DState(d3d9::D3DRS_ZENABLE), 0u);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glClear(GL_STENCIL_BUFFER_BIT);
  EXPECT_EQ(D3DState(d3d9::D3DRS_ZENABLE), 1u);
}

// Direct3D 9 draws with one depth-stencil surface: a depth renderbuffer
// and a stencil renderbuffer of one size share one of the framebuffer's
// own; a pair of another size, or a depth texture beside a stencil
// renderbuffer, cannot.
TEST_F(StencilRenderbufferTest, DepthAndStencilPairsThatCanShareOneSurface) {
  struct Case {
    const char* pair;
    GLenum depth;
    GLsizei depthSize;
    GLsizei stencilSize;
    GLenum status;
  };
  const Case cases[] = {
      {"16-bit depth and stencil", GL_DEPTH_COMPONENT16, 32, 32, GL_FRAMEBUFFER_COMPLETE},
      {"24-bit depth and stencil", GL_DEPTH_COMPONENT24_OES, 32, 32, GL_FRAMEBUFFER_COMPLETE},
      {"two sizes", GL_DEPTH_COMPONENT16, 32, 16, GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS},
  };
  Attach(GL_COLOR_ATTACHMENT0, Renderbuffer(GL_RGBA4, 32));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pair);
    Attach(GL_DEPTH_ATTACHMENT, Renderbuffer(c.depth, c.depthSize));
    Attach(GL_STENCIL_ATTACHMENT, Renderbuffer(GL_STENCIL_INDEX8, c.stencilSize));
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), c.status);
    if (c.status != GL_FRAMEBUFFER_COMPLETE) {
      continue;
    }
    const d3d9::Direct3DSurface9* shared = Device().BoundFramebuffer()->DepthSurface();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->Format(), d3d9::D3DFMT_D24S8);
    EXPECT_EQ(shared->Width(), 32u);
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  }
  // A depth texture is sampled from its own surface: it shares none.
  GLuint depth = 0;
  glGenTextures(1, &depth);
  glBindTexture(GL_TEXTURE_2D, depth);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, 32, 32, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_SHORT, nullptr);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
  Attach(GL_STENCIL_ATTACHMENT, Renderbuffer(GL_STENCIL_INDEX8, 32));
  EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum{GL_FRAMEBUFFER_UNSUPPORTED});
}

}  // namespace
