#pragma once

#include "Device.h"
#include "support/HostFixture.h"

#include <cstdint>

namespace d3d9 {
class Direct3DDevice9;
}

// A host fixture whose context is current, with the creation log cleared.
class CurrentDeviceFixture : public HostFixture {
 protected:
  void SetUp() override;

  vitrel::Device& Device();
  d3d9::Direct3DDevice9& D3D();
  // The value the stand-in holds for a render state.
  uint32_t D3DState(uint32_t state);
  struct Colour {
    float red, green, blue, alpha;
  };
  // Clears the bound framebuffer to one colour, then the box at (x, y) to
  // another through the scissor test, which ends off.
  static void ClearWithBox(Colour outside, Colour inside, GLint x, GLint y, GLsizei width,
                           GLsizei height);
};
