#include "support/HostFixture.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using ThreadEndTest = HostFixture;

// A thread that ends with its context current lets go of it, as
// eglReleaseThread would: any thread may take the context afterwards.
TEST_F(ThreadEndTest, AThreadThatEndsLetsGoOfItsContext) {
  CreateSurfaceAndContext();
  for (int round = 0; round < 2; ++round) {
    EGLBoolean made = EGL_FALSE;
    std::thread([&] {
      made = eglMakeCurrent(display_, surface_, surface_, context_);
      glClear(GL_COLOR_BUFFER_BIT);
    }).join();
    ASSERT_EQ(made, EGL_TRUE) << log_.Text();
    EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT);
  }
  ASSERT_EQ(eglMakeCurrent(display_, surface_, surface_, context_), EGL_TRUE);
  EXPECT_EQ(eglGetError(), EGL_SUCCESS);
  glClear(GL_COLOR_BUFFER_BIT);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  EXPECT_EQ(eglSwapBuffers(display_, surface_), EGL_TRUE);
  EXPECT_FALSE(log_.Contains("Device already owned by another thread !")) << log_.Text();
}

}  // namespace
