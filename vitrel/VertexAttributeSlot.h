#pragma once

#include "GlHeaders.h"

#include <cstdint>

namespace vitrel {

constexpr GLuint kVertexAttributeSlots = 9;

// One vertex attribute of the GL state: the array description a draw
// reads when the array is enabled, and the constant value it uses when
// not. The pointer is a client address, or an offset into the buffer that
// was bound to GL_ARRAY_BUFFER when the array was set; it keeps the full
// width of an address.
struct VertexAttributeSlot {
  bool enabled = false;
  const void* pointer = nullptr;
  // 0 for an array in client memory.
  GLuint buffer = 0;
  GLsizei stride = 0;
  GLint size = 4;
  GLenum type = GL_UNSIGNED_BYTE;
  bool normalized = false;
  GLfloat current[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};

}  // namespace vitrel
