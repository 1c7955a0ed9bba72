/*
 * Checks which glUniform calls a linked program takes, by setting uniforms and reading them back.
 * SetUp links one program with float, int, bool, matrix, array and sampler uniforms. One test
 * sends calls that must fail and compares a full read-back with one taken beforehand; the other
 * sends calls that must succeed and checks the stored numbers. Both need a clear GL error flag
 * before the call under test, because glGetError reports whatever an earlier call left behind.
 */
#include "support/DrawFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The position depends on each uniform declared here, since a linker may drop an unused one and
// its location would then be -1. Reading fa[2] keeps the array at its full three elements,
// although fa[1] is never read.
const char kVertex[] =
    "attribute vec4 IAPosition;\n"
    "uniform mat4 m;\n"
    "uniform vec3 v;\n"
    "uniform float f;\n"
    "uniform float fa[3];\n"
    "uniform int i;\n"
    "uniform ivec2 iv;\n"
    "void main() {\n"
    "  gl_Position = m[0] * IAPosition + vec4(v, f + fa[0] + fa[2] + float(i + iv.y));\n"
    "}\n";
const char kFragment[] =
    "precision mediump float;\n"
    "uniform bool b;\n"
    "uniform bvec2 bv;\n"
    "uniform sampler2D s;\n"
    "void main() {\n"
    "  gl_FragColor = texture2D(s, vec2(0.5)) * (b || bv.y ? 1.0 : 0.5);\n"
    "}\n";

class UniformSettersTest : public DrawFixture {
 protected:
  // The base SetUp has to come first, as UseProgram needs what it prepares. A failed ASSERT here
  // makes gtest skip the test body, so the tests need not check program_ themselves.
  void SetUp() override {
    DrawFixture::SetUp();
    program_ = UseProgram(kVertex, kFragment);
    ASSERT_NE(program_, 0u);
  }
  // Every uniform's values, each element of the array too.
  std::vector<std::vector<float>> ReadAll() {
    // The number is how many components to read: 16 for a mat4, 2 for an ivec2. Ints, booleans and
    // the sampler's unit come back as floats too, which lets one comparison cover the whole
    // program.
    return {UniformValues("m", 16),    UniformValues("v", 3),     UniformValues("f", 1),
            UniformValues("fa[0]", 1), UniformValues("fa[1]", 1), UniformValues("fa[2]", 1),
            UniformValues("i", 1),     UniformValues("iv", 2),    UniformValues("b", 1),
            UniformValues("bv", 2),    UniformValues("s", 1)};
  }
};

// Each setter of the wrong form, with a transpose, or with more than one
// element for a uniform that is no array answers the error ES 2.0 gives
// and writes nothing.
TEST_F(UniformSettersTest, RefusedSettersWriteNothing) {
  // A new program's uniforms start at 0, so a stray 7 or 1 shows up in the read-back. 64 floats
  // are more than the longest request below could read, two matrices or 32 floats.
  const std::vector<float> floats(64, 7.0f);
  const std::vector<GLint> ints(16, 1);
  const GLint m = UniformLocation("m");
  const GLint v = UniformLocation("v");
  const GLint f = UniformLocation("f");
  const GLint i = UniformLocation("i");
  const GLint iv = UniformLocation("iv");
  const GLint s = UniformLocation("s");
  // The label is printed when a check fails; the lambda makes the call. The lambdas capture the
  // locations and data above by reference, so the table must not outlive this scope.
  struct Case {
    const char* call;
    std::function<void()> set;
    GLenum error;
  };
  // A bad argument value (transpose, negative count, texture unit out of range) gives
  // GL_INVALID_VALUE; a call that does not fit the uniform's type or size gives
  // GL_INVALID_OPERATION. Transpose 2 shows that any value but GL_FALSE is refused, not just
  // GL_TRUE.
  const Case cases[] = {
      {"matrix with transpose", [&] { glUniformMatrix4fv(m, 1, GL_TRUE, floats.data()); },
       GL_INVALID_VALUE},
      {"matrix with transpose 2", [&] { glUniformMatrix4fv(m, 1, 2, floats.data()); },
       GL_INVALID_VALUE},
      {"two matrices into one", [&] { glUniformMatrix4fv(m, 2, GL_FALSE, floats.data()); },
       GL_INVALID_OPERATION},
      {"vector form on a matrix", [&] { glUniform4fv(m, 1, floats.data()); }, GL_INVALID_OPERATION},
      {"scalar form on a matrix", [&] { glUniform4f(m, 1, 2, 3, 4); }, GL_INVALID_OPERATION},
      {"matrix on a vector", [&] { glUniformMatrix2fv(v, 1, GL_FALSE, floats.data()); },
       GL_INVALID_OPERATION},
      {"two components on three", [&] { glUniform2f(v, 1, 2); }, GL_INVALID_OPERATION},
      {"four components on three", [&] { glUniform4fv(v, 1, floats.data()); },
       GL_INVALID_OPERATION},
      {"ints on floats", [&] { glUniform3i(v, 1, 2, 3); }, GL_INVALID_OPERATION},
      {"two elements into one vector", [&] { glUniform3fv(v, 2, floats.data()); },
       GL_INVALID_OPERATION},
      {"int on a float", [&] { glUniform1i(f, 1); }, GL_INVALID_OPERATION},
      {"float on an int", [&] { glUniform1f(i, 1.0f); }, GL_INVALID_OPERATION},
      {"floats on ints", [&] { glUniform2fv(iv, 1, floats.data()); }, GL_INVALID_OPERATION},
      {"float on a sampler", [&] { glUniform1f(s, 1.0f); }, GL_INVALID_OPERATION},
      {"two ints on a sampler", [&] { glUniform2i(s, 1, 1); }, GL_INVALID_OPERATION},
      {"two units into one sampler", [&] { glUniform1iv(s, 2, ints.data()); },
       GL_INVALID_OPERATION},
      {"unit below 0", [&] { glUniform1i(s, -1); }, GL_INVALID_VALUE},
      {"unit past the last", [&] { glUniform1i(s, 8); }, GL_INVALID_VALUE},
      {"negative count", [&] { glUniform3fv(v, -1, floats.data()); }, GL_INVALID_VALUE},
  };
  const std::vector<std::vector<float>> before = ReadAll();
  // An error left over from setup or ReadAll would otherwise be blamed on the first case.
  ASSERT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  for (const Case& c : cases) {
    c.set();
    EXPECT_EQ(glGetError(), c.error) << c.call;
    // Comparing the whole program also catches a refused call that wrote to some other uniform.
    EXPECT_EQ(ReadAll(), before) << c.call;
  }
  // An optimised-out uniform (-1) is ignored, transpose or not.
  glUniformMatrix4fv(-1, 1, GL_TRUE, floats.data());
  // The same arguments on m give GL_INVALID_VALUE above, so location -1 has to be recognised
  // before transpose is checked.
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
}

// The setters ES 2.0 takes: each type's own form, floats or ints on
// booleans (stored as 0 or 1), one or more units on a sampler through
// glUniform1i and glUniform1iv, and arrays as far as they reach.
TEST_F(UniformSettersTest, SettersOfTheUniformsFormWrite) {
  std::vector<float> matrix(16);
  for (size_t k = 0; k < matrix.size(); ++k) {
    // Sixteen different numbers make a transposed or shifted matrix visible: the second column
    // must read 4, 5, 6, 7.
    matrix[k] = float(k);
  }
  glUniformMatrix4fv(UniformLocation("m"), 1, GL_FALSE, matrix.data());
  glUniform3f(UniformLocation("v"), 1, 2, 3);
  const float three[] = {4, 5, 6, 99};
  // Four values are offered from fa[1] on, but only two elements remain: 4 goes to fa[1], 5 to
  // fa[2], and 6 and 99 are dropped without an error. fa[0] keeps its 0.
  glUniform1fv(UniformLocation("fa[1]"), 4, three);
  glUniform1i(UniformLocation("i"), -3);
  glUniform2i(UniformLocation("iv"), 8, 9);
  // 0.25 must be stored as 1: a boolean tests for non-zero, and cutting the float to an int first
  // would give 0.
  glUniform1f(UniformLocation("b"), 0.25f);
  glUniform2i(UniformLocation("bv"), 0, -7);
  const GLint unit[] = {5};
  glUniform1iv(UniformLocation("s"), 1, unit);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  EXPECT_EQ(UniformValues("m", 16), matrix);
  EXPECT_EQ(UniformValues("v", 3), (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(UniformValues("fa[0]", 1), (std::vector<float>{0}));
  EXPECT_EQ(UniformValues("fa[1]", 1), (std::vector<float>{4}));
  EXPECT_EQ(UniformValues("fa[2]", 1), (std::vector<float>{5}));
  EXPECT_EQ(UniformValues("i", 1), (std::vector<float>{-3}));
  EXPECT_EQ(UniformValues("iv", 2), (std::vector<float>{8, 9}));
  EXPECT_EQ(UniformValues("b", 1), (std::vector<float>{1}));
  EXPECT_EQ(UniformValues("bv", 2), (std::vector<float>{0, 1}));
  EXPECT_EQ(UniformValues("s", 1), (std::vector<float>{5}));
  // 7 is the highest unit taken; the other test has 8 refused.
  glUniform1i(UniformLocation("s"), 7);
  EXPECT_EQ(UniformValues("s", 1), (std::vector<float>{7}));
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
}

}  // namespace
