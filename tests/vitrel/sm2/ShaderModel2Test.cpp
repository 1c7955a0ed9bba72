#include "platform/StandInControl.h"
#include "support/HostFixture.h"

#include <gtest/gtest.h>

namespace {

using ShaderModel2Test = HostFixture;

TEST_F(ShaderModel2Test, ShaderModelTwoHardwareIsEnough) {
  d3d9::StandInControl::SelectProfile(d3d9::CapsProfile::ShaderModel2);
  MakeCurrent();
  EXPECT_FALSE(log_.Contains("shuting down device !"));
  EXPECT_EQ(eglSwapBuffers(display_, surface_), EGL_TRUE);
  GLint limits[2] = {};
  glGetIntegerv(GL_MAX_FRAGMENT_UNIFORM_VECTORS, &limits[0]);
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limits[1]);
  EXPECT_EQ(limits[0], 32);
  EXPECT_EQ(limits[1], 2048);
}

TEST_F(ShaderModel2Test, ShaderModelThreeFeaturesMissingAreNotShaderFailures) {
  d3d9::StandInControl::SelectProfile(d3d9::CapsProfile::MissingStencilAndStretch);
  CreateSurfaceAndContext();
  EXPECT_EQ(eglMakeCurrent(display_, surface_, surface_, context_), EGL_FALSE);
  EXPECT_FALSE(log_.Contains("Vertex shaders not present"));
  EXPECT_EQ(log_.Count("shuting down device !"), 2u);
}

}  // namespace
