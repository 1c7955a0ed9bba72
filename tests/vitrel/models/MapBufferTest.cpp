/*
 * Takes one array buffer from unmapped to mapped and back, querying its mapped state at each
 * stage.
 */
#include "support/CurrentDeviceFixture.h"

#include <gtest/gtest.h>

namespace {

using MapBufferTest = CurrentDeviceFixture;

// OES_mapbuffer's queries: the access a buffer is mapped with and whether
// it is mapped now.
TEST_F(MapBufferTest, TheBufferAnswersItsAccessAndWhetherItIsMapped) {
  GLuint buffer = 0;
  glGenBuffers(1, &buffer);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glBufferData(GL_ARRAY_BUFFER, 64, nullptr, GL_DYNAMIC_DRAW);
  GLint access = 0;
  // Starts as neither GL_TRUE nor GL_FALSE, so a query that writes nothing cannot pass for an
  // unmapped buffer.
  GLint mapped = -1;
  glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_ACCESS_OES, &access);
  glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_MAPPED_OES, &mapped);
  // The access reads write-only before the first map, because that is its initial value in the
  // extension.
  EXPECT_EQ(access, GL_WRITE_ONLY_OES);
  EXPECT_EQ(mapped, GL_FALSE);
  void* pointer = glMapBufferOES(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES);
  // Must stop here on null: answered starts null too, and the pointer comparison below would then
  // pass for nothing.
  ASSERT_NE(pointer, nullptr);
  glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_MAPPED_OES, &mapped);
  EXPECT_EQ(mapped, GL_TRUE);
  void* answered = nullptr;
  glGetBufferPointervOES(GL_ARRAY_BUFFER, GL_BUFFER_MAP_POINTER_OES, &answered);
  EXPECT_EQ(answered, pointer);
  EXPECT_EQ(glUnmapBufferOES(GL_ARRAY_BUFFER), GLboolean{GL_TRUE});
  glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_MAPPED_OES, &mapped);
  EXPECT_EQ(mapped, GL_FALSE);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
}

}  // namespace
