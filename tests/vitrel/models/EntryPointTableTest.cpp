#include "ShaderModel.h"
#include "support/CurrentDeviceFixture.h"
#include "table/EntryPointTable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each family of the entry point table on a context of its own: every
// call answers the error OpenGL ES 2.0 gives, and leaves the state it
// says.
class EntryPointTableTest : public CurrentDeviceFixture,
                            public testing::WithParamInterface<size_t> {};

TEST_P(EntryPointTableTest, EveryCallAnswersAsOpenGlEs2Does) {
  EXPECT_EQ(entry_table::Differences(GetParam(), false), "");
}

INSTANTIATE_TEST_SUITE_P(Families, EntryPointTableTest,
                         testing::Range(size_t{0}, entry_table::FamilyCount()),
                         [](const testing::TestParamInfo<size_t>& info) {
                           return entry_table::TestName(info.param);
                         });

using ShaderModelAnswersTest = CurrentDeviceFixture;

// What depends on the build's shader model: the precisions a stage
// computes with (every precision the stage's one float type; ints held in
// it), and the derivative hint of GL_OES_standard_derivatives, offered on
// shader model 3 only.
TEST_F(ShaderModelAnswersTest, PrecisionsAndTheDerivativeHintFollowTheShaderModel) {
  for (const GLenum stage : {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER}) {
    const vitrel::StagePrecision& expected =
        stage == GL_VERTEX_SHADER ? vitrel::kVertexPrecision : vitrel::kPixelPrecision;
    for (GLenum type = GL_LOW_FLOAT; type <= GL_HIGH_INT; ++type) {
      GLint range[2] = {-1, -1};
      GLint precision = -1;
      glGetShaderPrecisionFormat(stage, type, range, &precision);
      const bool integer = type >= GL_LOW_INT;
      EXPECT_EQ(range[0], integer ? expected.intRange : expected.floatRange) << stage << type;
      EXPECT_EQ(range[1], range[0]);
      EXPECT_EQ(precision, integer ? 0 : expected.floatBits);
    }
  }
  // Shader model 2 pixel shaders need no more than 24-bit floats.
  EXPECT_EQ(vitrel::kPixelPrecision.floatBits, vitrel::kDerivatives ? 23 : 16);

  glHint(GL_FRAGMENT_SHADER_DERIVATIVE_HINT_OES, GL_NICEST);
  EXPECT_EQ(glGetError(), vitrel::kDerivatives ? GLenum{GL_NO_ERROR} : GLenum{GL_INVALID_ENUM});
  GLint hint = -7;
  glGetIntegerv(GL_FRAGMENT_SHADER_DERIVATIVE_HINT_OES, &hint);
  EXPECT_EQ(hint, vitrel::kDerivatives ? GL_NICEST : -7);
  EXPECT_EQ(glGetError(), vitrel::kDerivatives ? GLenum{GL_NO_ERROR} : GLenum{GL_INVALID_ENUM});
}

}  // namespace
