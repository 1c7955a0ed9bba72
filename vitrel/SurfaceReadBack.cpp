#include "SurfaceReadBack.h"

#include "PixelConversion.h"
#include "TextureFormats.h"
#include "platform/Direct3DDevice9.h"
#include "platform/Direct3DSurface9.h"

#include <algorithm>
#include <cstdint>

namespace vitrel {

using namespace d3d9;

GLenum ReadSurfacePixels(Direct3DSurface9& surface, GLsizei limitWidth, GLsizei limitHeight,
                         const ReadRequest& request) {
  if (request.width < 0 || request.height < 0) {
    return GL_INVALID_VALUE;
  }
  const PixelLayout clientLayout = ClientFormatFor(request.format, request.format, request.type);
  const int32_t clientBytes = clientLayout == D3DFMT_UNKNOWN ? 0 : BytesPerPixel(clientLayout);
  if (clientBytes <= 0) {
    return GL_INVALID_ENUM;
  }
  const int32_t sourceBytes = BytesPerPixel(surface.Format());
  if (sourceBytes <= 0) {
    return GL_INVALID_OPERATION;
  }
  const uint32_t alignment = request.packAlignment > 1 ? uint32_t(request.packAlignment) : 1;
  const size_t rowBytes = (size_t(request.width) * size_t(clientBytes) + alignment - 1) /
                          alignment * alignment;

  // Only the part inside both the limit and the surface is touched.
  const int64_t right = std::min<int64_t>({int64_t(request.x) + request.width, limitWidth,
                                           int64_t(surface.Width())});
  const int64_t bottom = std::min<int64_t>({int64_t(request.y) + request.height, limitHeight,
                                            int64_t(surface.Height())});
  const int64_t left = std::max<int64_t>(request.x, 0);
  const int64_t top = std::max<int64_t>(request.y, 0);
  if (left >= right || top >= bottom || request.pixels == nullptr) {
    return GL_NO_ERROR;
  }

  D3DLOCKED_RECT locked;
  if (Failed(surface.LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
    return GL_INVALID_OPERATION;
  }
  PixelSource source;
  source.pixels = static_cast<const uint8_t*>(locked.pBits) + size_t(top) * size_t(locked.Pitch) +
                  size_t(left) * size_t(sourceBytes);
  source.layout = surface.Format();
  source.width = uint32_t(right - left);
  source.height = uint32_t(bottom - top);
  source.pitch = size_t(locked.Pitch);
  PixelDestination destination;
  destination.pixels = static_cast<uint8_t*>(request.pixels) +
                       size_t(top - request.y) * rowBytes +
                       size_t(left - request.x) * size_t(clientBytes);
  destination.layout = clientLayout;
  destination.width = source.width;
  destination.height = source.height;
  destination.pitch = rowBytes;
  destination.clientMemory = true;
  const bool converted = ConvertPixels(source, destination);
  surface.UnlockRect();
  return converted ? GLenum{GL_NO_ERROR} : GLenum{GL_INVALID_OPERATION};
}

GLenum ReadRenderTargetPixels(Direct3DDevice9& device, Direct3DSurface9& surface,
                              const ReadRequest& request) {
  const auto width = GLsizei(surface.Width());
  const auto height = GLsizei(surface.Height());
  if (surface.IsLockable()) {
    return ReadSurfacePixels(surface, width, height, request);
  }
  Direct3DSurface9* copy = nullptr;
  if (Failed(device.CreateOffscreenPlainSurface(surface.Width(), surface.Height(),
                                                surface.Format(), D3DPOOL_SYSTEMMEM, &copy,
                                                nullptr))) {
    return GL_INVALID_OPERATION;
  }
  GLenum result = GL_INVALID_OPERATION;
  if (!Failed(device.GetRenderTargetData(&surface, copy))) {
    result = ReadSurfacePixels(*copy, width, height, request);
  }
  copy->Release();
  return result;
}

}  // namespace vitrel
