#pragma once

#include "GlHeaders.h"

namespace d3d9 {
class Direct3DDevice9;
class Direct3DSurface9;
}  // namespace d3d9

namespace vitrel {

class Device;

// What a copy from the framebuffer reads: the bound (and validated)
// framebuffer's surfaces, or the device's default ones when none is bound,
// and the GL format and type of its colour. The surfaces are held with a
// reference for the copy's duration, since redefining a texture releases
// the surfaces of the framebuffers it is attached to.
class FramebufferSource {
 public:
  explicit FramebufferSource(Device& device);
  ~FramebufferSource();
  FramebufferSource(const FramebufferSource&) = delete;
  FramebufferSource& operator=(const FramebufferSource&) = delete;

  // Null when there is none.
  d3d9::Direct3DSurface9* Colour() const { return colour_; }
  d3d9::Direct3DSurface9* Depth() const { return depth_; }
  d3d9::Direct3DDevice9* D3DDevice() const { return d3dDevice_; }
  // 0 when the colour attachment has no format.
  GLenum Format() const { return format_; }
  GLenum Type() const { return type_; }
  // Whether the colour has an alpha channel to copy.
  bool HasAlpha() const { return alpha_; }

 private:
  d3d9::Direct3DDevice9* d3dDevice_;
  d3d9::Direct3DSurface9* colour_ = nullptr;
  d3d9::Direct3DSurface9* depth_ = nullptr;
  GLenum format_ = 0;
  GLenum type_ = 0;
  bool alpha_ = false;
};

}  // namespace vitrel
