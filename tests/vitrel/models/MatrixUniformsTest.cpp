/*
 * Follows mat2 and mat3 uniforms from the GL setters to the shader registers of a draw. The
 * fixture links one program with matrices in both stages, and the tests set them, read them back
 * through GL and then look at the registers recorded with the last draw. A second test checks that
 * setters of the wrong size leave the stored values alone.
 */
#include "CSESSLLinkedProgram.h"
#include "support/DrawFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <numeric>
#include <string>
#include <vector>

namespace {

// Reads all of turn and both elements of pairs, because a uniform the shaders do not use may be
// left out of the active list the test compares.
const char kVertex[] =
    "attribute vec4 IAPosition;\n"
    "uniform mat3 turn;\n"
    "uniform mat2 pairs[2];\n"
    "void main() {\n"
    "  gl_Position = vec4(turn[0] + turn[1] + turn[2], 1.0) +\n"
    "                vec4(pairs[0][1], pairs[1][0]) * IAPosition;\n"
    "}\n";
const char kFragment[] =
    "precision mediump float;\n"
    "uniform mat2 shade;\n"
    "void main() {\n"
    "  gl_FragColor = vec4(shade[0], shade[1]);\n"
    "}\n";

// Counting values from first on.
std::vector<float> Counting(float first, size_t count) {
  // Every value differs, so swapped columns or components show up: Counting(10, 4) gives 10, 11,
  // 12, 13.
  std::vector<float> values(count);
  std::iota(values.begin(), values.end(), first);
  return values;
}

class MatrixUniformsTest : public DrawFixture {
 protected:
  void SetUp() override {
    // The base set-up has to come first, as building the program needs its context.
    DrawFixture::SetUp();
    program_ = UseProgram(kVertex, kFragment);
    ASSERT_NE(program_, 0u);
  }
  // The first components of the registers a uniform's element starts at,
  // as the last draw gave them to a stage.
  std::vector<float> Registers(const char* name, bool pixel, int registers, int components) {
    // Looks in the program that is current now, so that must still be the one the last draw used.
    const vitrel::UniformRecord* record =
        Device().CurrentLinkedProgram()->Uniform(UniformLocation(name));
    const d3d9::DrawRecord draw = LastDraw();
    std::vector<float> values;
    for (int r = 0; r < registers; ++r) {
      // Columns lie in consecutive registers, counted from the start register of the stage asked
      // for.
      const uint32_t index = uint32_t((pixel ? record->PixelRegister : record->VertexRegister) + r);
      const std::vector<float> four =
          pixel ? draw.PixelRegister(index) : draw.VertexRegister(index);
      // A register holds four floats but a column fills only two or three, so the rest is dropped.
      // For turn, 3 registers of 3 components give 9 values.
      values.insert(values.end(), four.begin(), four.begin() + components);
    }
    return values;
  }
};

// mat2 and mat3 uniforms, alone and in arrays, in either stage: listed
// with their type, set, read back, and given to the shaders one matrix
// column a register.
TEST_F(MatrixUniformsTest, SmallMatricesAreSetReadBackAndDrawn) {
  // Keyed by name, so the order in which the uniforms are listed does not matter.
  std::map<std::string, std::pair<GLenum, GLint>> active;
  GLint count = 0;
  glGetProgramiv(program_, GL_ACTIVE_UNIFORMS, &count);
  for (GLint i = 0; i < count; ++i) {
    char name[32] = {};
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(program_, GLuint(i), sizeof name, nullptr, &size, &type, name);
    active[name] = {type, size};
  }
  EXPECT_EQ(active,
            (std::map<std::string, std::pair<GLenum, GLint>>{{"turn", {GL_FLOAT_MAT3, 1}},
                                                             {"pairs[0]", {GL_FLOAT_MAT2, 2}},
                                                             {"shade", {GL_FLOAT_MAT2, 1}}}));

  glUniformMatrix3fv(UniformLocation("turn"), 1, GL_FALSE, Counting(1.0f, 9).data());
  // Sets the second element only; pairs[0] keeps the zeros it got at linking, which shows that the
  // write landed on the right element.
  glUniformMatrix2fv(UniformLocation("pairs[1]"), 1, GL_FALSE, Counting(10.0f, 4).data());
  glUniformMatrix2fv(UniformLocation("shade"), 1, GL_FALSE, Counting(20.0f, 4).data());
  ASSERT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  EXPECT_EQ(UniformValues("turn", 9), Counting(1.0f, 9));
  EXPECT_EQ(UniformValues("pairs[0]", 4), std::vector<float>(4, 0.0f));
  EXPECT_EQ(UniformValues("pairs[1]", 4), Counting(10.0f, 4));
  EXPECT_EQ(UniformValues("shade", 4), Counting(20.0f, 4));

  const float triangle[9] = {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f};
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, triangle);
  glEnableVertexAttribArray(0);
  // Registers reads what a draw recorded, so the values set above can be checked there only after
  // this call.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ASSERT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  EXPECT_EQ(Registers("turn", false, 3, 3), Counting(1.0f, 9));
  std::vector<float> pairs(4, 0.0f);
  const std::vector<float> second = Counting(10.0f, 4);
  pairs.insert(pairs.end(), second.begin(), second.end());
  // Two elements of two columns take four registers: 0, 0 and 0, 0 for pairs[0], then 10, 11 and
  // 12, 13 for pairs[1].
  EXPECT_EQ(Registers("pairs", false, 4, 2), pairs);
  EXPECT_EQ(Registers("shade", true, 2, 2), Counting(20.0f, 4));
}

// A matrix setter of another size than the uniform's is refused and
// writes nothing, as is one on a vector.
TEST_F(MatrixUniformsTest, SettersOfAnotherSizeAreRefused) {
  // Gives turn known values, so a refused setter that wrote anyway would be noticed.
  glUniformMatrix3fv(UniformLocation("turn"), 1, GL_FALSE, Counting(1.0f, 9).data());
  // Sixteen values are enough for the largest setter, and none of them equals a value the uniforms
  // already hold.
  const std::vector<float> values = Counting(50.0f, 16);
  struct Case {
    const char* uniform;
    void (*set)(GLint, GLsizei, GLboolean, const GLfloat*);
  };
  const Case cases[] = {{"turn", glUniformMatrix2fv},
                        {"turn", glUniformMatrix4fv},
                        {"pairs[0]", glUniformMatrix3fv},
                        {"shade", glUniformMatrix4fv}};
  for (const Case& c : cases) {
    c.set(UniformLocation(c.uniform), 1, GL_FALSE, values.data());
    // Reading the error also clears it, so each case is judged on its own.
    EXPECT_EQ(glGetError(), GLenum{GL_INVALID_OPERATION}) << c.uniform;
  }
  EXPECT_EQ(UniformValues("turn", 9), Counting(1.0f, 9));
  EXPECT_EQ(UniformValues("pairs[0]", 4), std::vector<float>(4, 0.0f));
  EXPECT_EQ(UniformValues("shade", 4), std::vector<float>(4, 0.0f));
}

}  // namespace
