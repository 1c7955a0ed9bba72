#pragma once

#include "GlHeaders.h"

#include <cstdint>

namespace vitrel {

constexpr GLuint kVertexAttributeSlots = 9;

// One vertex attribute of the GL state: the array description a draw
// reads when the array is enabled, and the constant value it uses when
// not. The pointer is a client address, or an offset into the array
// buffer bound at draw time; it keeps the full width of an address.
struct VertexAttributeSlot {
  bool enabled = false;
  const void* pointer = nullptr;
  GLsizei stride = 0;
  GLint size = 4;
  GLenum type = GL_UNSIGNED_BYTE;
  bool normalized = false;
  GLfloat current[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};

}  // namespace vitrel
