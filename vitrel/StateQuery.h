#pragma once

#include "GlHeaders.h"

namespace vitrel {

class CSFrameBuffer;
class Device;

// The answers of glGetIntegerv, glGetFloatv and glGetBooleanv. Each query
// writes a fixed number of values per name and says how many, so that no
// stored value can be mistaken for an end marker.
class StateQuery {
 public:
  static constexpr int kMaxValues = 4;

  explicit StateQuery(const Device& device) : device_(device) {}

  // The number of values written, or -1 for a name it does not answer.
  int Integers(GLenum name, GLint* values) const;
  // The stored floats for the float-valued names, else the integers.
  int Floats(GLenum name, GLfloat* values) const;
  int Booleans(GLenum name, GLboolean* values) const;

 private:
  int StateIntegers(GLenum name, GLint* values) const;
  int LimitIntegers(GLenum name, GLint* values) const;
  int SurfaceIntegers(GLenum name, GLint* values) const;
  // The same answers for a bound framebuffer object.
  int FramebufferIntegers(CSFrameBuffer& framebuffer, GLenum name, GLint* values) const;
  int NativeFloats(GLenum name, GLfloat* values) const;

  const Device& device_;
};

}  // namespace vitrel
