/*
 * Turns a requested GL format and size into one Direct3D 9 surface and reads pixels back from it.
 * Storage picks the format, checks the size, replaces the surface and then invalidates the
 * attached framebuffers, so that they validate again before their next use. The framebuffer list
 * holds plain pointers, so the destructor detaches from each framebuffer before the surface goes.
 */
#include "CSRenderBuffer.h"

#include "CSFrameBuffer.h"
#include "Device.h"
#include "FailureSite.h"
#include "Log.h"
#include "platform/Direct3D9.h"
#include "platform/Direct3DDevice9.h"
#include "platform/Direct3DSurface9.h"

#include <algorithm>

namespace vitrel {

using namespace d3d9;

namespace {

constexpr const char* kCSRenderBufferUnit = "RenderBuffer";

// The default value, with D3DFMT_UNKNOWN, is what Storage refuses as GL_INVALID_ENUM.
struct StorageFormat {
  D3DFORMAT format = D3DFMT_UNKNOWN;
  ChannelBitCounts bits;
  GLenum baseFormat = 0;
  GLenum type = 0;
};

// The sizes follow Direct3D's naming order, alpha first: R5G6B5 passes 0, 5, 6, 5.
StorageFormat Colour(D3DFORMAT format, uint32_t alpha, uint32_t red, uint32_t green, uint32_t blue,
                     GLenum baseFormat, GLenum type) {
  StorageFormat chosen;
  chosen.format = format;
  chosen.bits.alpha = alpha;
  chosen.bits.red = red;
  chosen.bits.green = green;
  chosen.bits.blue = blue;
  chosen.baseFormat = baseFormat;
  chosen.type = type;
  return chosen;
}

StorageFormat DepthFormat(D3DFORMAT format, uint32_t depth, uint32_t stencil, GLenum type) {
  StorageFormat chosen;
  chosen.format = format;
  chosen.bits.depth = depth;
  chosen.bits.stencil = stencil;
  chosen.baseFormat = GL_DEPTH_STENCIL_OES;
  chosen.type = type;
  return chosen;
}

// Fallbacks for the colour formats below; they are returned without a probe of their own.
const StorageFormat kRgba8 = Colour(D3DFMT_A8R8G8B8, 8, 8, 8, 8, GL_RGBA, GL_UNSIGNED_BYTE);
const StorageFormat kRgbx8 = Colour(D3DFMT_X8R8G8B8, 0, 8, 8, 8, GL_RGB, GL_UNSIGNED_BYTE);

// Without a Direct3D object the answer is no, so the caller takes its fallback.
bool CanRenderTo(Device& device, D3DFORMAT format) {
  Direct3D9* direct3D = device.Direct3D();
  return direct3D != nullptr &&
         !Failed(direct3D->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8,
                                             D3DUSAGE_RENDERTARGET, D3DRTYPE_SURFACE, format));
}

// The provided format of a requested one; format 0 for unknown ones.
StorageFormat ChooseFormat(Device& device, GLenum internalFormat) {
  // Returns a copy, as the wanted format is a temporary of the call. The bits follow the format
  // provided: when A4R4G4B4 is refused, GL_RGBA4 reports 8 bits a channel, not 4.
  auto probed = [&device](const StorageFormat& wanted, const StorageFormat& fallback) {
    return CanRenderTo(device, wanted.format) ? wanted : fallback;
  };
  switch (internalFormat) {
    case GL_RGBA4:
      return probed(Colour(D3DFMT_A4R4G4B4, 4, 4, 4, 4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4),
                    kRgba8);
    case GL_RGB5_A1:
      return probed(Colour(D3DFMT_A1R5G5B5, 1, 5, 5, 5, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1),
                    kRgba8);
    case GL_RGB565:
      return probed(Colour(D3DFMT_R5G6B5, 0, 5, 6, 5, GL_RGB, GL_UNSIGNED_SHORT_5_6_5), kRgbx8);
    case GL_RGB8_OES:
      return probed(Colour(D3DFMT_R8G8B8, 0, 8, 8, 8, GL_RGB, GL_UNSIGNED_BYTE), kRgbx8);
    case GL_RGBA8_OES:
      return kRgba8;
    // Depth formats are not probed; a refusal shows when Storage makes the surface.
    case GL_DEPTH_COMPONENT16:
      return DepthFormat(D3DFMT_D16, 16, 0, GL_UNSIGNED_SHORT);
    case GL_DEPTH_COMPONENT24_OES:
      return DepthFormat(D3DFMT_D24X8, 24, 0, GL_UNSIGNED_INT);
    case GL_DEPTH24_STENCIL8_OES:
      return DepthFormat(D3DFMT_D24S8, 24, 8, GL_UNSIGNED_INT_24_8_OES);
    // Direct3D 9 keeps stencil only beside depth: the depth goes unused.
    case GL_STENCIL_INDEX8:
      return DepthFormat(D3DFMT_D24S8, 0, 8, GL_UNSIGNED_BYTE);
    default:
      return StorageFormat{};
  }
}

// Chooses the creation call in Storage. A depth format added to ChooseFormat must be added here
// too, or it would be made as a render target.
bool IsDepthFormat(D3DFORMAT format) {
  return format == D3DFMT_D16 || format == D3DFMT_D24X8 || format == D3DFMT_D24S8;
}

}  // namespace

CSRenderBuffer::~CSRenderBuffer() {
  // Each framebuffer's detach takes it out of the list.
  while (!framebuffers_.empty()) {
    CSFrameBuffer* framebuffer = framebuffers_.front();
    framebuffer->Detach(this);
    // Does nothing when the detach has already removed the entry; otherwise it keeps the loop from
    // repeating for ever.
    RemoveFramebuffer(framebuffer);
  }
  ReleaseSurface();
}

void CSRenderBuffer::ReleaseSurface() {
  if (surface_ != nullptr) {
    surface_->Release();
    surface_ = nullptr;
  }
}

GLenum CSRenderBuffer::Storage(GLenum internalFormat, GLsizei width, GLsizei height,
                               GLsizei largest) {
  const StorageFormat chosen = ChooseFormat(*Owner(), internalFormat);
  if (chosen.format == D3DFMT_UNKNOWN) {
    return GL_INVALID_ENUM;
  }
  if (width < 0 || height < 0 || width > largest || height > largest) {
    return GL_INVALID_VALUE;
  }
  // Set before the early return below, because two requests can share a Direct3D format:
  // GL_DEPTH24_STENCIL8_OES and GL_STENCIL_INDEX8 both use D24S8 but report 24 and 0 depth bits.
  bits_ = chosen.bits;
  baseFormat_ = chosen.baseFormat;
  internalFormat_ = internalFormat;
  type_ = chosen.type;
  if (surface_ != nullptr && format_ == chosen.format && width_ == width && height_ == height) {
    return GL_NO_ERROR;
  }
  // The old surface goes first, so a refused creation leaves none rather than one of the wrong
  // size.
  ReleaseSurface();
  format_ = chosen.format;
  width_ = width;
  height_ = height;
  Direct3DDevice9* device = Owner()->D3DDevice();
  // An image of no pixels is valid; it has no surface, and a framebuffer
  // with it attached is incomplete.
  const bool empty = width == 0 || height == 0;
  if (device != nullptr && !empty) {
    // The true asks for a lockable render target; the false keeps depth contents when another
    // depth surface is set.
    const HRESULT made =
        IsDepthFormat(format_)
            ? device->CreateDepthStencilSurface(uint32_t(width), uint32_t(height), format_,
                                                D3DMULTISAMPLE_NONE, 0, false, &surface_, nullptr)
            : device->CreateRenderTarget(uint32_t(width), uint32_t(height), format_,
                                         D3DMULTISAMPLE_NONE, 0, true, &surface_, nullptr);
    if (!CheckD3DResult(made, __LINE__, kCSRenderBufferUnit)) {
      surface_ = nullptr;
    }
  }
  // Runs for an empty or failed image too, since the framebuffers may still point to the surface
  // just released.
  for (CSFrameBuffer* framebuffer : framebuffers_) {
    framebuffer->Invalidate();
  }
  // A missing device ends here as well. With no surface kept, the same request made again tries
  // the creation anew.
  if (surface_ == nullptr && !empty) {
    // The image could not be made: the renderbuffer holds none.
    bits_ = ChannelBitCounts{};
    width_ = 0;
    height_ = 0;
    return GL_OUT_OF_MEMORY;
  }
  return GL_NO_ERROR;
}

GLenum CSRenderBuffer::ReadPixels(const ReadRequest& request) {
  // An image without alpha cannot answer GL_ALPHA: one made as GL_RGB565 has 0 alpha bits.
  if (surface_ == nullptr || bits_.depth != 0 ||
      (bits_.alpha == 0 && request.format == GL_ALPHA)) {
    return GL_INVALID_OPERATION;
  }
  return ReadSurfacePixels(*surface_, width_, height_, request);
}

void CSRenderBuffer::AddFramebuffer(CSFrameBuffer* framebuffer) {
  // A framebuffer is listed once, even if it attaches this image as both depth and stencil.
  if (std::find(framebuffers_.begin(), framebuffers_.end(), framebuffer) == framebuffers_.end()) {
    framebuffers_.push_back(framebuffer);
  }
}

void CSRenderBuffer::RemoveFramebuffer(CSFrameBuffer* framebuffer) {
  const auto found = std::find(framebuffers_.begin(), framebuffers_.end(), framebuffer);
  if (found != framebuffers_.end()) {
    framebuffers_.erase(found);
  }
}

}  // namespace vitrel
