#include "support/CurrentDeviceFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using RequiredErrorsTest = CurrentDeviceFixture;

GLuint CompiledShader(GLenum type, const char* source) {
  const GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  return shader;
}

// A program has one shader of each type: a second one, or the same one
// again, is refused and the first stays.
TEST_F(RequiredErrorsTest, AProgramTakesOneShaderOfEachType) {
  const char* vertex = "attribute vec4 IAPosition;\nvoid main() { gl_Position = IAPosition; }\n";
  const char* fragment = "precision mediump float;\nvoid main() { gl_FragColor = vec4(1.0); }\n";
  const GLuint program = glCreateProgram();
  const GLuint first = CompiledShader(GL_VERTEX_SHADER, vertex);
  const GLuint second = CompiledShader(GL_VERTEX_SHADER, vertex);
  const GLuint colour = CompiledShader(GL_FRAGMENT_SHADER, fragment);
  glAttachShader(program, first);
  glAttachShader(program, colour);
  ASSERT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  glAttachShader(program, second);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_OPERATION});
  glAttachShader(program, first);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_OPERATION});
  GLuint attached[4] = {};
  GLsizei count = 0;
  glGetAttachedShaders(program, 4, &count, attached);
  ASSERT_EQ(count, 2);
  EXPECT_TRUE((attached[0] == first && attached[1] == colour) ||
              (attached[0] == colour && attached[1] == first));
  glLinkProgram(program);
  GLint linked = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  EXPECT_EQ(linked, 1);
  // Once detached, the stage takes another.
  glDetachShader(program, first);
  glAttachShader(program, second);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
}

// The data's format must be the one the internal format stores; a
// refused image leaves the level as it was, so a valid update after it
// still works.
TEST_F(RequiredErrorsTest, AnImageWhoseFormatIsNotItsInternalFormatsIsRefused) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  const std::vector<uint8_t> pixels(4 * 4 * 4, 0x80);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 4, 4, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  ASSERT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  struct Case {
    GLenum internalFormat;
    GLenum format;
    GLenum type;
    GLenum error;
  };
  const Case cases[] = {
      {GL_RGBA, GL_RGB, GL_UNSIGNED_BYTE, GL_INVALID_OPERATION},
      {GL_RGB, GL_RGBA, GL_UNSIGNED_BYTE, GL_INVALID_OPERATION},
      {GL_RGBA, GL_BGRA_EXT, GL_UNSIGNED_BYTE, GL_INVALID_OPERATION},
      {GL_BGRA_EXT, GL_RGBA, GL_UNSIGNED_BYTE, GL_INVALID_OPERATION},
      {GL_LUMINANCE, GL_ALPHA, GL_UNSIGNED_BYTE, GL_INVALID_OPERATION},
      // Sized formats are renderbuffers' only.
      {GL_RGB565, GL_RGBA, GL_UNSIGNED_BYTE, GL_INVALID_VALUE},
      {GL_RGBA8_OES, GL_RGBA, GL_UNSIGNED_BYTE, GL_INVALID_VALUE},
      {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, GL_INVALID_VALUE},
      {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, GL_NO_ERROR},
      {GL_BGRA_EXT, GL_BGRA_EXT, GL_UNSIGNED_BYTE, GL_NO_ERROR},
      {GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, GL_NO_ERROR},
  };
  for (const Case& c : cases) {
    glTexImage2D(GL_TEXTURE_2D, 1, GLint(c.internalFormat), 2, 2, 0, c.format, c.type,
                 pixels.data());
    EXPECT_EQ(glGetError(), c.error) << std::hex << c.internalFormat << " " << c.format;
    // Level 0 keeps its RGB layout: an RGB update of it is taken.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 2, 2, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    if (c.error != GL_NO_ERROR) {
      EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR}) << std::hex << c.internalFormat;
    }
    glGetError();
    // A fresh RGB chain for the next case.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 4, 4, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  }
}

}  // namespace
