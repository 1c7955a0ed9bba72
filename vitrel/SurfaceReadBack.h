#pragma once

#include "GlHeaders.h"

namespace d3d9 {
class Direct3DDevice9;
class Direct3DSurface9;
}  // namespace d3d9

namespace vitrel {

// What glReadPixels asks for: a rectangle counted from the top-left
// corner of the surface, rows going down, in (format, type), rows padded
// to the pack alignment.
struct ReadRequest {
  GLint x = 0;
  GLint y = 0;
  GLsizei width = 0;
  GLsizei height = 0;
  GLenum format = 0;
  GLenum type = 0;
  GLint packAlignment = 4;
  void* pixels = nullptr;
};

// Reads the part of the request inside the first limitWidth x limitHeight
// pixels of the surface; client pixels for the part outside stay as they
// were, at the places a whole read would put them. A negative width or
// height is GL_INVALID_VALUE; an unknown (format, type) GL_INVALID_ENUM; a
// refused lock or conversion GL_INVALID_OPERATION. 0 on success.
GLenum ReadSurfacePixels(d3d9::Direct3DSurface9& surface, GLsizei limitWidth,
                         GLsizei limitHeight, const ReadRequest& request);

// The same for a render target that cannot be locked (a texture level
// rendered to): its pixels are first copied into system memory.
GLenum ReadRenderTargetPixels(d3d9::Direct3DDevice9& device, d3d9::Direct3DSurface9& surface,
                              const ReadRequest& request);

}  // namespace vitrel
