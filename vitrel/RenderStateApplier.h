#pragma once

#include "RenderState.h"
#include "platform/D3D9Types.h"

namespace d3d9 {
class Direct3DDevice9;
}

namespace vitrel {

// Sends what changed in the render-state record to Direct3D 9: enables by
// comparing the enabled and applied bits, then blend, depth function,
// polygon offset, scissor and stencil when their flag is set and their
// feature is on. A refused call is logged and the step goes on.
class RenderStateApplier {
 public:
  // depthBits: of the depth buffer drawn into, to scale polygon offset
  // units; 0 for a target without depth, which tests no depth.
  RenderStateApplier(d3d9::Direct3DDevice9& device, int depthBits)
      : device_(device), depthBits_(depthBits) {}

  void Apply(RenderState& state);

 private:
  void Send(d3d9::D3DRENDERSTATETYPE type, uint32_t value, int line);
  void SendFlag(d3d9::D3DRENDERSTATETYPE type, bool on, int line);
  void ApplyEnables(RenderState& state);
  void SendCullMode(const RenderState& state);
  void SendBlend(const RenderState& state);
  void SendPolygonOffset(float slopeFactor, float units);
  void SendScissor(const RenderState& state);
  void SendStencil(const RenderState& state);

  d3d9::Direct3DDevice9& device_;
  int depthBits_;
};

}  // namespace vitrel
