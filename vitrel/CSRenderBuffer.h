#pragma once

#include "CSRefBase.h"
#include "GlHeaders.h"
#include "SurfaceReadBack.h"
#include "TextureFormats.h"
#include "platform/D3D9Types.h"

#include <cstdint>
#include <vector>

namespace d3d9 {
class Direct3DSurface9;
}

namespace vitrel {

class CSFrameBuffer;

// GL renderbuffer: one Direct3D 9 render target or depth-stencil surface
// and the framebuffers it is attached to.
class CSRenderBuffer : public CSRefBase {
 public:
  CSRenderBuffer(Device* device, uint32_t id) : CSRefBase(device, id, kRenderbufferObject) {}
  ~CSRenderBuffer() override;

  // Picks the Direct3D 9 format (falling back where a colour format cannot
  // be rendered to) and makes the surface, none for a size of 0. 0,
  // GL_INVALID_ENUM for a format that is no renderbuffer format or
  // GL_INVALID_VALUE for a size outside 0 to largest (nothing changed),
  // or GL_OUT_OF_MEMORY when the surface is refused.
  GLenum Storage(GLenum internalFormat, GLsizei width, GLsizei height, GLsizei largest);
  // 0 or the GL error.
  GLenum ReadPixels(const ReadRequest& request);

  void AddFramebuffer(CSFrameBuffer* framebuffer);
  void RemoveFramebuffer(CSFrameBuffer* framebuffer);
  size_t FramebufferCount() const { return framebuffers_.size(); }

  d3d9::Direct3DSurface9* Surface() const { return surface_; }
  d3d9::D3DFORMAT Format() const { return format_; }
  GLenum BaseFormat() const { return baseFormat_; }
  GLenum InternalFormat() const { return internalFormat_; }
  GLenum Type() const { return type_; }
  GLsizei Width() const { return width_; }
  GLsizei Height() const { return height_; }
  const ChannelBitCounts& Bits() const { return bits_; }

 private:
  void ReleaseSurface();

  d3d9::Direct3DSurface9* surface_ = nullptr;
  d3d9::D3DFORMAT format_ = d3d9::D3DFMT_UNKNOWN;
  GLenum baseFormat_ = 0;
  // As asked for; a new renderbuffer answers OpenGL ES's GL_RGBA4.
  GLenum internalFormat_ = GL_RGBA4;
  GLenum type_ = 0;
  GLsizei width_ = 0;
  GLsizei height_ = 0;
  ChannelBitCounts bits_;
  std::vector<CSFrameBuffer*> framebuffers_;
};

}  // namespace vitrel
