#include "platform/Direct3DShader9.h"
#include "platform/StandInControl.h"
#include "support/DrawFixture.h"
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
  // The refusal surfaces here, so the config, surface and context must still succeed before it.
  EXPECT_EQ(eglMakeCurrent(display_, surface_, surface_, context_), EGL_FALSE);
  EXPECT_FALSE(log_.Contains("Vertex shaders not present"));
  EXPECT_EQ(log_.Count("shuting down device !"), 2u);
}

using ShaderModel2DrawTest = DrawFixture;

TEST_F(ShaderModel2DrawTest, ProgramsDrawWithinTheSmallerRegisterFile) {
  d3d9::StandInControl::SelectProfile(d3d9::CapsProfile::ShaderModel2);
  // SetUp has already built a device, so the profile counts only once the device is made again.
  RemakeDevice();
  const float positions[] = {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f};
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, positions);
  glEnableVertexAttribArray(0);
  glUniform4f(glGetUniformLocation(program_, "offset"), 1.0f, 2.0f, 3.0f, 4.0f);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR}) << log_.Text();
  const auto draws = Draws();
  ASSERT_EQ(draws.size(), 1u);
  // The shaders were compiled for the second shader model.
  const auto* pixelShader = static_cast<const d3d9::Direct3DShader9*>(draws[0].pixelShader);
  ASSERT_NE(pixelShader, nullptr);
  EXPECT_EQ(pixelShader->Code()[0], d3d9::PixelShaderVersion(2, 0));
  // Vertex 2 at byte 4 is its y: with 12-byte vertices that is byte 28, or positions[7], which is
  // 1.
  EXPECT_EQ(FloatAt(draws[0], 0, 2, 4), 1.0f);
}

}  // namespace
