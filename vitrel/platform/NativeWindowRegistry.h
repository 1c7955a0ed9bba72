#pragma once

#include "platform/D3D9Types.h"

#include <cstdint>

namespace d3d9 {

// Stands in for the window system's client-rectangle query: a host (or a
// test) registers each opaque window handle with its client size.
class NativeWindowRegistry {
 public:
  static void Register(NativeWindow window, uint32_t width, uint32_t height);
  static void Unregister(NativeWindow window);
  // False for a handle nobody registered.
  static bool ClientSize(NativeWindow window, uint32_t* width, uint32_t* height);
};

}  // namespace d3d9
