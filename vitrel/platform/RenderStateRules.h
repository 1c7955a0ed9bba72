#pragma once

#include "platform/D3D9Types.h"

#include <cstdint>

namespace d3d9 {

// The render states the stand-in knows, the values each accepts and the
// value a new or reset device starts with.
class RenderStateRules {
 public:
  static bool IsKnown(D3DRENDERSTATETYPE state);
  // Enumerated states accept only their enumerators; the others any value.
  static bool Accepts(D3DRENDERSTATETYPE state, uint32_t value);
  // The start value; 0 for an unknown state.
  static uint32_t Default(D3DRENDERSTATETYPE state, bool hasDepthStencil);
};

}  // namespace d3d9
