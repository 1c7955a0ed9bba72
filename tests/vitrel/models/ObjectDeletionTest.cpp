#include "support/CurrentDeviceFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using ObjectDeletionTest = CurrentDeviceFixture;

// glDeleteBuffers, glDeleteTextures, glDeleteFramebuffers and
// glDeleteRenderbuffers ignore every name that is not one of theirs: zero,
// a name never made, another kind's and one deleted before.
TEST_F(ObjectDeletionTest, NamesOfNoObjectOfTheKindAreIgnored) {
  struct Kind {
    const char* name;
    void (*generate)(GLsizei, GLuint*);
    void (*remove)(GLsizei, const GLuint*);
    GLboolean (*is)(GLuint);
  };
  const Kind kinds[] = {
      {"buffer", glGenBuffers, glDeleteBuffers, glIsBuffer},
      {"texture", glGenTextures, glDeleteTextures, glIsTexture},
      {"framebuffer", glGenFramebuffers, glDeleteFramebuffers, glIsFramebuffer},
      {"renderbuffer", glGenRenderbuffers, glDeleteRenderbuffers, glIsRenderbuffer},
  };
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    GLuint own = 0;
    kind.generate(1, &own);
    const GLuint other = glCreateProgram();
    const GLuint names[] = {0, 4000, other, own, own};
    log_.Clear();
    kind.remove(5, names);
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
    kind.remove(1, &own);
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
    EXPECT_FALSE(log_.Contains("GLES2 ERR")) << log_.Text();
    EXPECT_FALSE(kind.is(own));
    EXPECT_TRUE(glIsProgram(other));
    kind.remove(-1, names);
    EXPECT_EQ(glGetError(), GLenum{GL_INVALID_VALUE});
    glDeleteProgram(other);
  }
}

// A texture a framebuffer that is not bound holds outlives its name;
// deleting that name again lets go of nothing more, so the framebuffer
// still has its texture to draw into.
TEST_F(ObjectDeletionTest, DeletingAHeldObjectTwiceReleasesItOnce) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  GLuint framebuffer = 0;
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  for (int time = 0; time < 3; ++time) {
    glDeleteTextures(1, &texture);
  }
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum{GL_FRAMEBUFFER_COMPLETE});
  glClear(GL_COLOR_BUFFER_BIT);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  glDeleteFramebuffers(1, &framebuffer);
  EXPECT_FALSE(glIsTexture(texture));
}

// Programs and shaders answer as the standard asks: zero is ignored, a
// name of no object is GL_INVALID_VALUE, the other kind's name
// GL_INVALID_OPERATION.
TEST_F(ObjectDeletionTest, ProgramsAndShadersAnswerByWhatTheNameIs) {
  const GLuint program = glCreateProgram();
  const GLuint shader = glCreateShader(GL_VERTEX_SHADER);
  GLuint buffer = 0;
  glGenBuffers(1, &buffer);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  struct Case {
    std::function<void()> call;
    GLenum error;
  };
  const Case cases[] = {
      {[] { glDeleteProgram(0); }, GL_NO_ERROR},
      {[] { glDeleteShader(0); }, GL_NO_ERROR},
      {[] { glDeleteProgram(4000); }, GL_INVALID_VALUE},
      {[] { glDeleteShader(4000); }, GL_INVALID_VALUE},
      {[=] { glDeleteProgram(shader); }, GL_INVALID_OPERATION},
      {[=] { glDeleteShader(program); }, GL_INVALID_OPERATION},
      {[=] { glDeleteProgram(buffer); }, GL_INVALID_VALUE},
      {[=] { glDeleteProgram(program); }, GL_NO_ERROR},
      {[=] { glDeleteProgram(program); }, GL_INVALID_VALUE},
      {[=] { glDeleteShader(shader); }, GL_NO_ERROR},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    cases[i].call();
    EXPECT_EQ(glGetError(), cases[i].error) << i;
  }
  EXPECT_FALSE(glIsShader(shader));
}

}  // namespace
