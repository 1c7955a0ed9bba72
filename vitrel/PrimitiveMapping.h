#pragma once

#include "GlHeaders.h"
#include "platform/D3D9VertexTypes.h"

#include <cstdint>

namespace vitrel {

// A GL draw mode as a Direct3D 9 primitive list.
struct PrimitiveMapping {
  d3d9::D3DPRIMITIVETYPE type = d3d9::D3DPT_POINTLIST;
  // Primitives of count vertices or indices; 0 draws nothing.
  uint32_t count = 0;

  static bool IsDrawMode(GLenum mode);
  // Line loops map to line strips: their closing segment needs the first
  // index again, which the caller appends.
  static PrimitiveMapping Map(GLenum mode, uint32_t count);
  // Triangle modes, which culling both faces removes whole.
  static bool IsTriangleMode(GLenum mode);
};

}  // namespace vitrel
