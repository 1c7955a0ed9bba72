/*
 * Checks the state kept for each vertex attribute slot: its array description, the buffer it reads
 * from and its current value. Nothing is drawn; the tests set state through the glVertexAttrib
 * calls and read it back with the glGetVertexAttrib queries. Slots 0 to 8 exist, so 9 serves
 * throughout as the first index out of range.
 */
#include "support/CurrentDeviceFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

class VertexAttributeTest : public CurrentDeviceFixture {
 protected:
  // A refused query writes nothing, so -1 coming back means there was no answer. The GL error
  // stays set for the caller to check.
  GLint Integer(GLuint index, GLenum pname) {
    GLint value = -1;
    glGetVertexAttribiv(index, pname, &value);
    return value;
  }
};

TEST_F(VertexAttributeTest, SlotsStartAndChange) {
  EXPECT_EQ(Integer(8, GL_VERTEX_ATTRIB_ARRAY_TYPE), GL_UNSIGNED_BYTE);
  EXPECT_EQ(Integer(8, GL_VERTEX_ATTRIB_ARRAY_SIZE), 4);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  EXPECT_EQ(Integer(9, GL_VERTEX_ATTRIB_ARRAY_SIZE), -1);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_VALUE});

  // Normalized counts only as GL_TRUE; the pointer keeps a full address.
  const auto* far = reinterpret_cast<const void*>(uintptr_t(0x123456789ABCull));
  // The normalized argument 2 must read back as 0. The address needs 45 bits, so keeping only 32
  // would return 0x56789ABC; it is never dereferenced, as no draw follows.
  glVertexAttribPointer(8, 3, GL_SHORT, 2, 24, far);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  EXPECT_EQ(Integer(8, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED), 0);
  EXPECT_EQ(Integer(8, GL_VERTEX_ATTRIB_ARRAY_STRIDE), 24);
  EXPECT_EQ(Integer(8, GL_VERTEX_ATTRIB_ARRAY_TYPE), GL_SHORT);
  void* pointer = nullptr;
  glGetVertexAttribPointerv(8, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
  EXPECT_EQ(pointer, far);

  struct Refusal {
    GLuint index;
    GLint size;
    GLenum type;
    GLsizei stride;
    GLenum error;
  };
  // Each row has a single bad argument, so the error can come from nothing else: index 9, sizes on
  // either side of 1 to 4, a negative stride, and a type ES 2.0 does not take for arrays.
  const Refusal refusals[] = {
      {9, 4, GL_FLOAT, 0, GL_INVALID_VALUE},
      {0, 0, GL_FLOAT, 0, GL_INVALID_VALUE},
      {0, 5, GL_FLOAT, 0, GL_INVALID_VALUE},
      {0, 4, GL_FLOAT, -4, GL_INVALID_VALUE},
      {0, 4, GL_INT, 0, GL_INVALID_ENUM},
  };
  for (const Refusal& r : refusals) {
    glVertexAttribPointer(r.index, r.size, r.type, GL_FALSE, r.stride, nullptr);
    EXPECT_EQ(glGetError(), r.error) << r.index << " " << r.size;
  }
  // Four of the refused calls named slot 0 with GL_FLOAT or GL_INT, so the starting type shows
  // that none of them was stored.
  EXPECT_EQ(Integer(0, GL_VERTEX_ATTRIB_ARRAY_TYPE), GL_UNSIGNED_BYTE);

  glEnableVertexAttribArray(2);
  EXPECT_EQ(Integer(2, GL_VERTEX_ATTRIB_ARRAY_ENABLED), 1);
  glDisableVertexAttribArray(2);
  EXPECT_EQ(Integer(2, GL_VERTEX_ATTRIB_ARRAY_ENABLED), 0);
  glEnableVertexAttribArray(9);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_VALUE});
  // The pointer has a query of its own, glGetVertexAttribPointerv. This one must refuse the name
  // before it writes, since the output is null.
  glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_POINTER, nullptr);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_ENUM});
}

TEST_F(VertexAttributeTest, EachSlotKeepsTheBufferBoundWhenItsArrayWasSet) {
  GLuint buffers[2] = {};
  glGenBuffers(2, buffers);
  glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, buffers[1]);
  glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
  // Binding buffers[1] afterwards must not move slot 3: the buffer is taken when
  // glVertexAttribPointer is called, not when the slot is read.
  EXPECT_EQ(Integer(3, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING), GLint(buffers[0]));
  EXPECT_EQ(Integer(5, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING), GLint(buffers[1]));
  EXPECT_EQ(Integer(8, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING), 0);
  GLfloat value = 0.0f;
  glGetVertexAttribfv(5, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &value);
  EXPECT_EQ(value, GLfloat(buffers[1]));
  // A deleted buffer leaves its arrays without one.
  glDeleteBuffers(1, &buffers[0]);
  EXPECT_EQ(Integer(3, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING), 0);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
}

TEST_F(VertexAttributeTest, CurrentValuesFillMissingComponents) {
  // As integers each component is cut toward zero.
  glVertexAttrib3f(1, 2.5f, -1.75f, 0.5f);
  std::vector<GLint> integers(4);
  glGetVertexAttribiv(1, GL_CURRENT_VERTEX_ATTRIB, integers.data());
  // The w that glVertexAttrib3f does not set becomes 1; the others go 2.5 to 2, -1.75 to -1 and
  // 0.5 to 0.
  EXPECT_EQ(integers, (std::vector<GLint>{2, -1, 0, 1}));
  const GLfloat three[] = {1.0f, 2.0f, 3.0f};
  glVertexAttrib3fv(1, three);
  std::vector<GLfloat> floats(4);
  glGetVertexAttribfv(1, GL_CURRENT_VERTEX_ATTRIB, floats.data());
  EXPECT_EQ(floats, (std::vector<GLfloat>{1.0f, 2.0f, 3.0f, 1.0f}));
  glVertexAttrib4f(1, 1e30f, -1e30f, 0.0f, 0.0f);
  glGetVertexAttribiv(1, GL_CURRENT_VERTEX_ATTRIB, integers.data());
  // Values beyond the int range stop at its ends; a plain C++ cast of 1e30f would be undefined.
  EXPECT_EQ(integers, (std::vector<GLint>{INT32_MAX, INT32_MIN, 0, 0}));
  glVertexAttrib1f(9, 1.0f);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_VALUE});
}

}  // namespace
