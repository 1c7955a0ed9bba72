#pragma once

#include "GlHeaders.h"

#include <cstdint>

namespace vitrel {

// How one enabled attribute array reaches a vertex stream: the bytes it
// reads per vertex, the declaration type and the bytes it writes.
struct VertexArrayFormat {
  // Copy moves the bytes as they are; the others widen each component to
  // a float, which no Direct3D 9 declaration type reads exactly.
  enum class Conversion { Copy, SignedBytes, SignedNormalisedBytes, UnsignedShorts };

  uint32_t sourceBytes = 0;
  uint32_t streamBytes = 0;
  uint8_t declType = 0;
  Conversion conversion = Conversion::Copy;
  uint32_t components = 0;

  // The Direct3D 9 table, used as it stands for arrays read straight from
  // a buffer. False for combinations outside it.
  static bool ForBuffer(GLenum type, GLint size, bool normalized, VertexArrayFormat* format);
  // The same for arrays copied from client memory, where signed bytes and
  // unnormalised unsigned shorts become floats so that they keep their
  // values.
  static bool ForClient(GLenum type, GLint size, bool normalized, VertexArrayFormat* format);

  // Writes streamBytes for one vertex read from source.
  void Convert(const uint8_t* source, uint8_t* destination) const;
};

// The Direct3D 9 usage and usage index of a program's input slot code;
// false for codes without one.
bool InputSlotUsage(int32_t slotCode, uint8_t* usage, uint8_t* usageIndex);

}  // namespace vitrel
