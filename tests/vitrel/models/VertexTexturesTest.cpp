#include "CSESSLLinkedProgram.h"
#include "CSTexture.h"
#include "CSTexture2D.h"
#include "ShaderModel.h"
#include "support/DrawFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A height map read by the vertex shader alone, and a normal map read by
// both stages.
const char kVertex[] =
    "attribute vec4 IAPosition;\n"
    "uniform sampler2D height;\n"
    "uniform sampler2D normals;\n"
    "varying vec2 uv;\n"
    "void main() {\n"
    "  uv = IAPosition.xy;\n"
    "  gl_Position = IAPosition + texture2D(height, uv) + texture2DLod(normals, uv, 0.0);\n"
    "}\n";
const char kFragment[] =
    "precision mediump float;\n"
    "uniform sampler2D normals;\n"
    "varying vec2 uv;\n"
    "void main() { gl_FragColor = texture2D(normals, uv); }\n";

bool VertexShadersHaveSamplers() { return std::string(vitrel::kVertexShaderProfile) == "vs_3_0"; }

// A vertex shader that reads a texture through each of count samplers.
std::string VertexShaderWithSamplers(int count) {
  std::string source = "attribute vec4 IAPosition;\n";
  std::string sum = "IAPosition";
  for (int s = 0; s < count; ++s) {
    source += "uniform sampler2D s" + std::to_string(s) + ";\n";
    sum += " + texture2D(s" + std::to_string(s) + ", IAPosition.xy)";
  }
  return source + "void main() { gl_Position = " + sum + "; }\n";
}

using VertexTexturesTest = DrawFixture;

// The limit a client reads is what the vertex shaders can do: four
// samplers on shader model 3, none on model 2. A shader with as many
// compiles, one with a sampler more fails and its log says why.
TEST_F(VertexTexturesTest, TheLimitIsWhatAVertexShaderCanRead) {
  GLint units = -1;
  glGetIntegerv(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS, &units);
  EXPECT_EQ(units, VertexShadersHaveSamplers() ? 4 : 0);
  GLint combined = -1;
  glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &combined);
  EXPECT_GE(combined, units);
  const CompiledShader within = Compile(GL_VERTEX_SHADER, VertexShaderWithSamplers(units));
  EXPECT_TRUE(within.ok) << within.log;
  const CompiledShader beyond = Compile(GL_VERTEX_SHADER, VertexShaderWithSamplers(units + 1));
  EXPECT_FALSE(beyond.ok);
  const std::string reason =
      std::string(vitrel::kVertexShaderProfile) + " has 256 and " + std::to_string(units);
  EXPECT_NE(beyond.log.find(reason), std::string::npos) << beyond.log;
}

// Each vertex sampler reads the texture on the unit its uniform names,
// through the vertex sampler stage its register gives, with the texture's
// own filter; a sampler of both stages reads its unit in both.
TEST_F(VertexTexturesTest, VertexSamplersReadTheirUnitsTextures) {
  if (!VertexShadersHaveSamplers()) {
    GTEST_SKIP() << "shader model 2 vertex shaders have no samplers";
  }
  program_ = UseProgram(kVertex, kFragment);
  ASSERT_NE(program_, 0u) << log_.Text();
  GLuint textures[2];
  glGenTextures(2, textures);
  const GLuint units[] = {2, 5};
  const GLint filters[] = {GL_LINEAR, GL_NEAREST};
  for (int t = 0; t < 2; ++t) {
    glActiveTexture(GL_TEXTURE0 + units[t]);
    glBindTexture(GL_TEXTURE_2D, textures[t]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filters[t]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filters[t]);
  }
  glUniform1i(UniformLocation("height"), GLint(units[0]));
  glUniform1i(UniformLocation("normals"), GLint(units[1]));
  const float triangle[9] = {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f};
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, triangle);
  glEnableVertexAttribArray(0);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ASSERT_EQ(glGetError(), GLenum{GL_NO_ERROR}) << log_.Text();
  ASSERT_EQ(Draws().size(), 1u) << log_.Text();

  const vitrel::CSESSLLinkedProgram& linked = *Device().CurrentLinkedProgram();
  const vitrel::UniformRecord& height = *linked.Uniform(UniformLocation("height"));
  const vitrel::UniformRecord& normals = *linked.Uniform(UniformLocation("normals"));
  EXPECT_EQ(height.PixelSampler, -1);
  for (const vitrel::UniformRecord* sampler : {&height, &normals}) {
    EXPECT_GE(sampler->VertexSampler, int32_t(d3d9::D3DVERTEXTEXTURESAMPLER0));
    EXPECT_LT(sampler->VertexSampler, int32_t(d3d9::D3DVERTEXTEXTURESAMPLER0 + 4));
  }
  const d3d9::DrawRecord draw = LastDraw();
  auto d3dTexture = [this](GLuint name) {
    return static_cast<vitrel::CSTexture*>(Device().LookupObject(vitrel::kTextureObject, name))
        ->Storage2D()
        .D3DTexture();
  };
  const struct {
    int32_t stage;
    GLuint texture;
    uint32_t filter;
  } expected[] = {
      {height.VertexSampler, textures[0], d3d9::D3DTEXF_LINEAR},
      {normals.VertexSampler, textures[1], d3d9::D3DTEXF_POINT},
      {normals.PixelSampler, textures[1], d3d9::D3DTEXF_POINT},
  };
  for (const auto& e : expected) {
    ASSERT_GE(e.stage, 0);
    const auto stage = uint32_t(e.stage);
    EXPECT_EQ(draw.samplers.TextureAt(stage), d3dTexture(e.texture)) << stage;
    EXPECT_EQ(draw.SamplerState(stage, d3d9::D3DSAMP_MAGFILTER), e.filter) << stage;
  }
  EXPECT_FALSE(log_.Contains("GLES2 ERR")) << log_.Text();
}

}  // namespace
