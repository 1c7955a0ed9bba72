/*
 * Settles at construction which surfaces a framebuffer copy reads and how GL describes their
 * colour, and gives the references back at destruction.
 */
#include "FramebufferSource.h"

#include "CSFrameBuffer.h"
#include "CSRenderBuffer.h"
#include "CSTexture.h"
#include "Device.h"
#include "platform/Direct3DSurface9.h"

namespace vitrel {

namespace {

// Passes null through, so every non-null pointer the constructor stores matches one Release in the
// destructor.
d3d9::Direct3DSurface9* Held(d3d9::Direct3DSurface9* surface) {
  if (surface != nullptr) {
    surface->AddRef();
  }
  return surface;
}

}  // namespace

FramebufferSource::FramebufferSource(Device& device) : d3dDevice_(device.D3DDevice()) {
  const CSFrameBuffer* framebuffer = device.BoundFramebuffer();
  if (framebuffer == nullptr) {
    colour_ = Held(device.DefaultColourSurface());
    depth_ = Held(device.DefaultDepthSurface());
    format_ = GL_RGBA;
    type_ = GL_UNSIGNED_BYTE;
    // The format stays GL_RGBA even for X8R8G8B8, which stores no alpha, so only HasAlpha tells
    // the two apart.
    alpha_ = device.Config().colourFormat != d3d9::D3DFMT_X8R8G8B8;
    return;
  }
  colour_ = Held(framebuffer->ColourSurface());
  depth_ = Held(framebuffer->DepthSurface());
  const CSRefBase* attachment = framebuffer->ColourAttachment();
  // Without a colour attachment the format and type stay 0 and alpha false, though a depth surface
  // may still be held.
  if (attachment == nullptr) {
    return;
  }
  if (attachment->Kind() == kRenderbufferObject) {
    const auto* renderBuffer = static_cast<const CSRenderBuffer*>(attachment);
    format_ = renderBuffer->BaseFormat();
    type_ = renderBuffer->Type();
    alpha_ = renderBuffer->Bits().alpha != 0;
  } else if (attachment->Kind() == kTextureObject) {
    const auto* texture = static_cast<const CSTexture*>(attachment);
    format_ = texture->GetReadFormat();
    type_ = texture->GetReadType();
    alpha_ = texture->Bits().alpha != 0;
  }
}

FramebufferSource::~FramebufferSource() {
  for (d3d9::Direct3DSurface9* surface : {colour_, depth_}) {
    if (surface != nullptr) {
      surface->Release();
    }
  }
}

}  // namespace vitrel
