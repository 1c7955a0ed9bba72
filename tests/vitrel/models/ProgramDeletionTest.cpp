#include "support/DrawFixture.h"

#include <gtest/gtest.h>

namespace {

class ProgramDeletionTest : public DrawFixture {
 protected:
  GLint ProgramParameter(GLuint program, GLenum name) {
    GLint value = -1;
    glGetProgramiv(program, name, &value);
    return value;
  }
  GLint ShaderParameter(GLuint shader, GLenum name) {
    GLint value = -1;
    glGetShaderiv(shader, name, &value);
    return value;
  }
  // Draws the fixture's triangle; whether the stand-in took the draw.
  bool Draw() {
    const size_t before = Draws().size();
    glDrawArrays(GL_TRIANGLES, 0, 3);
    return glGetError() == GL_NO_ERROR && Draws().size() == before + 1;
  }
  void SetUp() override {
    DrawFixture::SetUp();
    static const float kTriangle[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, kTriangle);
    glEnableVertexAttribArray(0);
  }
};

// A program deleted while it is current, its shaders deleted while
// attached, stays in use: flagged for deletion, drawn with and set, until
// another program takes its place, when it and its shaders go.
TEST_F(ProgramDeletionTest, TheCurrentProgramLivesUntilItIsNoLongerCurrent) {
  GLuint shaders[2] = {};
  GLsizei attached = 0;
  glGetAttachedShaders(program_, 2, &attached, shaders);
  ASSERT_EQ(attached, 2);
  const size_t others = Device().ObjectCount() - 3;
  for (const GLuint shader : shaders) {
    glDeleteShader(shader);
    EXPECT_EQ(glIsShader(shader), GL_TRUE);
    EXPECT_EQ(ShaderParameter(shader, GL_DELETE_STATUS), GL_TRUE);
  }
  EXPECT_EQ(ProgramParameter(program_, GL_DELETE_STATUS), GL_FALSE);
  // A second delete of the flagged program changes nothing.
  glDeleteProgram(program_);
  glDeleteProgram(program_);
  ASSERT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  EXPECT_EQ(glIsProgram(program_), GL_TRUE);
  EXPECT_EQ(ProgramParameter(program_, GL_DELETE_STATUS), GL_TRUE);
  EXPECT_EQ(ProgramParameter(program_, GL_ATTACHED_SHADERS), 2);
  GLint current = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  EXPECT_EQ(GLuint(current), program_);
  glUniform4f(UniformLocation("offset"), 0.5f, 0.0f, 0.0f, 0.0f);
  EXPECT_TRUE(Draw());
  EXPECT_EQ(LastDraw().VertexRegister(0)[0], 0.5f);

  glUseProgram(0);
  EXPECT_EQ(glIsProgram(program_), GL_FALSE);
  for (const GLuint shader : shaders) {
    EXPECT_EQ(glIsShader(shader), GL_FALSE);
  }
  EXPECT_EQ(Device().ObjectCount(), others);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
}

// A program that is not current goes at once; a current one goes when
// another program is made current, and glUseProgram of the same program
// again keeps it.
TEST_F(ProgramDeletionTest, ADeletedProgramGoesWhenAnotherTakesItsPlace) {
  const GLuint first = program_;
  const GLuint second = UseProgram(kVertexSource, kFragmentSource);
  ASSERT_NE(second, 0u);
  glDeleteProgram(first);
  EXPECT_EQ(glIsProgram(first), GL_FALSE);

  glDeleteProgram(second);
  glUseProgram(second);
  EXPECT_EQ(glIsProgram(second), GL_TRUE);
  EXPECT_TRUE(Draw());
  const GLuint third = UseProgram(kVertexSource, kFragmentSource);
  ASSERT_NE(third, 0u);
  EXPECT_EQ(glIsProgram(second), GL_FALSE);
  EXPECT_TRUE(Draw());
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
}

}  // namespace
