#include "CSESSLLinkedProgram.h"
#include "support/DrawFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const char kVertex[] =
    "attribute vec4 IAPosition;\n"
    "uniform float weights[4];\n"
    "uniform vec4 offset;\n"
    "void main() {\n"
    "  gl_Position = IAPosition * (weights[0] + weights[1] + weights[2] + weights[3]) + offset;\n"
    "}\n";
const char kFragment[] =
    "precision mediump float;\n"
    "uniform vec4 tints[3];\n"
    "void main() {\n"
    "  gl_FragColor = tints[0] + tints[1] + tints[2];\n"
    "}\n";

class UniformArraysTest : public DrawFixture {
 protected:
  void SetUp() override {
    DrawFixture::SetUp();
    program_ = UseProgram(kVertex, kFragment);
    ASSERT_NE(program_, 0u);
  }
  // The float a vertex shader constant register holds at the last draw.
  float VertexConstant(const char* uniform, int element) {
    const vitrel::UniformRecord* record =
        Device().CurrentLinkedProgram()->Uniform(UniformLocation(uniform));
    const size_t at = size_t(record->VertexRegister + element) * 4;
    const auto constants = LastDraw().vertexConstants;
    return at < constants.size() ? constants[at] : -1.0f;
  }
};

// Every element of an array has a location of its own: "x" and "x[0]"
// the first, "x[i]" the one i further on, and no other array's.
TEST_F(UniformArraysTest, EveryElementHasALocation) {
  const GLint first = UniformLocation("weights");
  ASSERT_NE(first, -1);
  EXPECT_EQ(UniformLocation("weights[0]"), first);
  EXPECT_EQ(UniformLocation("weights[1]"), first + 1);
  EXPECT_EQ(UniformLocation("weights[3]"), first + 3);
  for (const char* none : {"weights[4]", "weights[", "weights[]", "weights[1]x", "weights[-1]",
                           "weights[+1]", "offset[1]", "tints[3]"}) {
    EXPECT_EQ(UniformLocation(none), -1) << none;
  }
  // The locations of the three uniforms' elements never meet.
  const GLint offset = UniformLocation("offset");
  const GLint tints = UniformLocation("tints");
  for (const GLint other : {offset, tints, tints + 1, tints + 2}) {
    EXPECT_TRUE(other < first || other > first + 3) << other;
  }
  EXPECT_EQ(UniformLocation("tints[2]"), tints + 2);
  EXPECT_NE(offset, tints);

  GLint count = 0;
  glGetProgramiv(program_, GL_ACTIVE_UNIFORMS, &count);
  std::vector<std::string> names;
  for (GLint i = 0; i < count; ++i) {
    char name[64] = {};
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(program_, GLuint(i), sizeof name, nullptr, &size, &type, name);
    names.push_back(name + std::string(" ") + std::to_string(size));
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"offset 1", "tints[0] 3", "weights[0] 4"}));
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
}

// Elements set one by one, or from one element on, reach the shader's
// registers and read back at their own locations.
TEST_F(UniformArraysTest, ElementsSetOneByOneReachTheShader) {
  const float triangle[9] = {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f};
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, triangle);
  glEnableVertexAttribArray(0);
  glUniform1f(UniformLocation("weights[0]"), 1.0f);
  glUniform1f(UniformLocation("weights[2]"), 3.0f);
  // From element 1 on, as many as the array has left.
  const float tail[] = {2.0f, 30.0f, 4.0f};
  glUniform1fv(UniformLocation("weights[1]"), 1, tail);
  glUniform1fv(UniformLocation("weights[3]"), 2, tail + 2);
  glUniform4f(UniformLocation("tints[2]"), 0.5f, 0.25f, 0.125f, 1.0f);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ASSERT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  for (int element = 0; element < 4; ++element) {
    EXPECT_EQ(VertexConstant("weights", element), float(element + 1)) << element;
    // Room for any uniform's values, should the location name another.
    GLfloat value[16] = {};
    glGetUniformfv(program_, UniformLocation("weights") + element, value);
    EXPECT_EQ(value[0], float(element + 1)) << element;
  }
  GLfloat tint[16] = {};
  glGetUniformfv(program_, UniformLocation("tints[2]"), tint);
  EXPECT_EQ(tint[1], 0.25f);
  glGetUniformfv(program_, UniformLocation("tints[1]"), tint);
  EXPECT_EQ(tint[1], 0.0f);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
}

}  // namespace
