/*
 * Reads a rectangle of surface pixels into client memory in the format the client asked for.
 * ReadSurfacePixels first plans the read, which checks the request and clips it to the image, then
 * locks the surface and has the planned part converted. A plan must not be empty when it reaches
 * CopyToClient.
 */
#include "SurfaceReadBack.h"

#include "PixelConversion.h"
#include "SurfaceReadLock.h"
#include "platform/Direct3DSurface9.h"

#include <algorithm>

namespace vitrel {

using namespace d3d9;

GLenum PlanClientRead(const ReadRequest& request, int64_t imageWidth, int64_t imageHeight,
                      ClientReadPlan* plan) {
  if (request.width < 0 || request.height < 0) {
    return GL_INVALID_VALUE;
  }
  plan->clientLayout = ClientFormatFor(request.format, request.format, request.type);
  const int32_t clientBytes =
      plan->clientLayout == D3DFMT_UNKNOWN ? 0 : BytesPerPixel(plan->clientLayout);
  if (clientBytes <= 0) {
    return GL_INVALID_ENUM;
  }
  plan->clientBytes = size_t(clientBytes);
  // An alignment of 0 or less counts as 1, which also rules out a division by zero. Rows round up
  // to a multiple of it: 3 pixels of 3 bytes at alignment 4 take 12 bytes, not 9.
  const size_t alignment = request.packAlignment > 1 ? size_t(request.packAlignment) : 1;
  plan->rowBytes = (size_t(request.width) * plan->clientBytes + alignment - 1) / alignment *
                   alignment;
  // 64-bit sums keep x + width from overflowing. With x = -2, width 10 and an image 5 wide,
  // columns [0, 5) remain.
  plan->left = std::max<int64_t>(request.x, 0);
  plan->top = std::max<int64_t>(request.y, 0);
  plan->right = std::min<int64_t>(int64_t(request.x) + request.width, imageWidth);
  plan->bottom = std::min<int64_t>(int64_t(request.y) + request.height, imageHeight);
  return 0;
}

bool CopyToClient(const ClientReadPlan& plan, const ReadRequest& request, const uint8_t* bits,
                  size_t pitch, PixelLayout layout) {
  const int32_t sourceBytes = BytesPerPixel(layout);
  if (sourceBytes <= 0) {
    return false;
  }
  PixelSource source;
  source.pixels = bits + size_t(plan.top) * pitch + size_t(plan.left) * size_t(sourceBytes);
  source.layout = layout;
  // For an empty plan this difference can be negative and would wrap to a huge size.
  source.width = uint32_t(plan.right - plan.left);
  source.height = uint32_t(plan.bottom - plan.top);
  source.pitch = pitch;
  PixelDestination destination;
  // What was clipped is skipped in client memory too: with x = -2 the first image column goes to
  // client column 2.
  destination.pixels = static_cast<uint8_t*>(request.pixels) +
                       size_t(plan.top - request.y) * plan.rowBytes +
                       size_t(plan.left - request.x) * plan.clientBytes;
  destination.layout = plan.clientLayout;
  destination.width = source.width;
  destination.height = source.height;
  destination.pitch = plan.rowBytes;
  destination.clientMemory = true;
  return ConvertPixels(source, destination);
}

GLenum ReadSurfacePixels(Direct3DSurface9& surface, GLsizei limitWidth, GLsizei limitHeight,
                         const ReadRequest& request) {
  ClientReadPlan plan;
  const GLenum refused =
      PlanClientRead(request, std::min<int64_t>(limitWidth, surface.Width()),
                     std::min<int64_t>(limitHeight, surface.Height()), &plan);
  if (refused != 0) {
    return refused;
  }
  if (BytesPerPixel(surface.Format()) <= 0) {
    return GL_INVALID_OPERATION;
  }
  if (plan.IsEmpty() || request.pixels == nullptr) {
    return GL_NO_ERROR;
  }
  // Without a device there is no copy to fall back on, so a surface that cannot be locked ends in
  // GL_INVALID_OPERATION.
  const SurfaceReadLock lock(nullptr, surface);
  if (!lock.IsOpen()) {
    return GL_INVALID_OPERATION;
  }
  return CopyToClient(plan, request, lock.Bits(), lock.Pitch(), surface.Format())
             ? GLenum{GL_NO_ERROR}
             : GLenum{GL_INVALID_OPERATION};
}

}  // namespace vitrel
