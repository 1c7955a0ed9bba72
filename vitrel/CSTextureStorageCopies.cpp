// Level images copied from the framebuffer, and levels read back into
// client memory.
#include "CSTextureStorage.h"

#include "Device.h"
#include "FailureSite.h"
#include "FramebufferSource.h"
#include "Log.h"
#include "PixelConversion.h"
#include "SurfaceReadBack.h"
#include "SurfaceReadLock.h"
#include "platform/Direct3DDevice9.h"
#include "platform/Direct3DSurface9.h"

#include <algorithm>

namespace vitrel {

using namespace d3d9;

namespace {

constexpr const char* kCSTextureStorageCopiesUnit = "Textures";

// Holds a surface reference taken for one operation.
class SurfaceReference {
 public:
  SurfaceReference() = default;
  // A reference is released only if one was put in the slot, so a holder whose take failed or
  // never ran releases nothing.
  ~SurfaceReference() {
    if (surface_ != nullptr) {
      surface_->Release();
    }
  }
  // A copy would release the same reference a second time.
  SurfaceReference(const SurfaceReference&) = delete;
  SurfaceReference& operator=(const SurfaceReference&) = delete;

  // Takes a surface through an out parameter. Writing to the slot doesn't release what it held, so
  // use it once for each holder.
  Direct3DSurface9** Slot() { return &surface_; }
  Direct3DSurface9* Get() const { return surface_; }

 private:
  Direct3DSurface9* surface_ = nullptr;
};

}  // namespace

// Redefines a level by copying over it. The storage keeps its size, so width and height must equal
// the level's own.
GLenum CSTextureStorage::CopyTexImage(const FramebufferSource& source, uint32_t face, GLint level,
                                      GLint x, GLint y, GLsizei width, GLsizei height) {
  const GLenum size = CheckWholeLevel(face, level, width, height);
  if (size != 0) {
    return size;
  }
  // Must come before the copy: CheckRectangle refuses a level that isn't marked as specified.
  NoteLevelSpecified(face, level);
  return CopyTexSubImage(source, face, level, 0, 0, x, y, width, height);
}

// Checks the rectangle, clips it to the framebuffer surface, then copies either on the device or
// through locked memory. Depth textures read from the depth surface, others from the colour
// surface.
GLenum CSTextureStorage::CopyTexSubImage(const FramebufferSource& source, uint32_t face,
                                         GLint level, GLint xOffset, GLint yOffset, GLint x,
                                         GLint y, GLsizei width, GLsizei height) {
  const GLenum rectangle = CheckRectangle(face, level, xOffset, yOffset, width, height);
  if (rectangle != 0) {
    return rectangle;
  }
  Direct3DSurface9* surface = IsDepthLayout(textureLayout_) ? source.Depth() : source.Colour();
  if (surface == nullptr) {
    return GL_INVALID_FRAMEBUFFER_OPERATION;
  }
  D3DSURFACE_DESC description;
  CheckD3DResult(surface->GetDesc(&description), __LINE__, kCSTextureStorageCopiesUnit);
  // Pixels outside the framebuffer have no defined value: only the part
  // of the rectangle inside it is copied, to where it belongs.
  const int64_t left = std::max<int64_t>(x, 0);
  const int64_t top = std::max<int64_t>(y, 0);
  // The sums are made in 64 bits because x + width can pass the range of GLint.
  const int64_t right = std::min<int64_t>(int64_t(x) + width, description.Width);
  const int64_t bottom = std::min<int64_t>(int64_t(y) + height, description.Height);
  // Marked even when the clipped rectangle turns out empty, which counts as success.
  NoteLevelWritten(uint32_t(level));
  if (right <= left || bottom <= top) {
    return 0;
  }
  const RECT from{int32_t(left), int32_t(top), int32_t(right), int32_t(bottom)};
  // The target moves by as much as was clipped at the left and top. With x = -3, width = 10 and
  // xOffset = 0 on a wide framebuffer, left is 0, right is 7, and the seven columns land at 3 to
  // 9.
  const auto toX = GLint(xOffset + (left - x));
  const auto toY = GLint(yOffset + (top - y));
  if (CanCopyOnDevice(description.Format)) {
    return CopyOnDevice(*surface, face, level, from, toX, toY);
  }
  return CopyThroughMemory(source, *surface, face, level, from, toX, toY);
}

// The device path needs a created texture with render target usage and the surface's exact format.
// Depth layouts and levels still held in client memory go through CopyThroughMemory.
bool CSTextureStorage::CanCopyOnDevice(D3DFORMAT surfaceFormat) const {
  return !IsDepthLayout(textureLayout_) && texture_ != nullptr && textureLayout_ == surfaceFormat &&
         (creationUsage_ & D3DUSAGE_RENDERTARGET) != 0;
}

GLenum CSTextureStorage::CopyOnDevice(Direct3DSurface9& surface, uint32_t face, GLint level,
                                      const RECT& from, GLint xOffset, GLint yOffset) {
  if (singleLevel_ && level > 0) {
    return GL_INVALID_OPERATION;
  }
  SurfaceReference levelSurface;
  if (!CheckD3DResult(TakeSurface(face, uint32_t(level), levelSurface.Slot()), __LINE__, kCSTextureStorageCopiesUnit)) {
    return 0;
  }
  // Has the same size as the source rectangle, so StretchRect neither scales nor filters.
  const RECT to{xOffset, yOffset, xOffset + (from.right - from.left),
                yOffset + (from.bottom - from.top)};
  CheckD3DResult(Owner()->D3DDevice()->StretchRect(&surface, &from, levelSurface.Get(), &to,
                                                   D3DTEXF_NONE),
                 __LINE__, kCSTextureStorageCopiesUnit);
  return 0;
}

// Locks both the framebuffer surface and the level and lets ConvertPixels change the layout
// between them. The rectangle has already been clipped by CopyTexSubImage.
GLenum CSTextureStorage::CopyThroughMemory(const FramebufferSource& source,
                                           Direct3DSurface9& surface, uint32_t face, GLint level,
                                           const RECT& from, GLint xOffset, GLint yOffset) {
  const auto width = uint32_t(from.right - from.left);
  const auto height = uint32_t(from.bottom - from.top);
  const TextureLevel& record = levels_[face][level];
  // Lets OpenLevel discard the old contents, which is right only if every pixel is replaced.
  const bool wholeLevel =
      xOffset == 0 && yOffset == 0 && width == record.width && height == record.height;
  LevelTarget target;
  const GLenum opened = OpenLevel(face, level, wholeLevel, &target);
  if (opened != 0) {
    return opened;
  }
  bool converted = false;
  {
    // The inner scope ends this lock before the level is closed.
    const SurfaceReadLock read(source.D3DDevice(), surface);
    const int32_t sourceBytes = BytesPerPixel(surface.Format());
    // If the surface can't be opened or its format has no pixel size, converted stays false and
    // the call ends in GL_INVALID_OPERATION.
    if (read.IsOpen() && sourceBytes > 0) {
      // Starts at the first clipped pixel: with top 2, left 3, a pitch of 256 and 4 bytes per
      // pixel, that is 2 * 256 + 3 * 4 = 524 bytes in.
      const PixelSource pixels{read.Bits() + size_t(from.top) * read.Pitch() +
                                   size_t(from.left) * size_t(sourceBytes),
                               surface.Format(), width, height, read.Pitch(), false};
      const PixelDestination destination{
          target.bits + size_t(yOffset) * target.pitch +
              size_t(xOffset) * size_t(BytesPerPixel(textureLayout_)),
          textureLayout_, width, height, target.pitch, false};
      converted = ConvertPixels(pixels, destination);
    }
  }
  // Comes before the test of converted, so a failed conversion still unlocks the level.
  CloseLevel(face, level, target);
  if (!converted) {
    SetFailureSite(kCSTextureStorageCopiesUnit, __LINE__);
    return GL_INVALID_OPERATION;
  }
  return 0;
}

// Reads from the level's client memory while no texture exists, otherwise from a lock on its
// surface. Block layouts are refused because single pixels can't be addressed in them.
GLenum CSTextureStorage::ReadPixels(const ReadRequest& request, uint32_t face, GLint level) {
  if (textureLayout_ == D3DFMT_UNKNOWN || IsBlockLayout(textureLayout_)) {
    return GL_INVALID_OPERATION;
  }
  if (ClientFormatFor(request.format, request.format, request.type) == D3DFMT_UNKNOWN) {
    return GL_INVALID_ENUM;
  }
  // Guards the indexing of levels_ below; the sign is tested before the cast to unsigned.
  if (level < 0 || uint32_t(level) >= levelCount_ || face >= faces_) {
    return GL_INVALID_VALUE;
  }
  // What lies outside the level is not read: those client pixels stay as
  // they were.
  TextureLevel& record = levels_[face][level];
  const int64_t levelWidth = record.width;
  const int64_t levelHeight = record.height;
  ClientReadPlan plan;
  const GLenum refused = PlanClientRead(request, levelWidth, levelHeight, &plan);
  if (refused != 0) {
    return refused;
  }
  // Nothing to read or nowhere to put it is a success, and the client's memory isn't touched.
  if (plan.IsEmpty() || request.pixels == nullptr) {
    return 0;
  }
  if (texture_ == nullptr) {
    // Makes sure the level has memory to read, even if nothing was written to it yet. Its rows are
    // packed, so the pitch is just the row's bytes.
    if (!AllocateLevel(&record)) {
      return GL_OUT_OF_MEMORY;
    }
    const bool converted = CopyToClient(plan, request, record.data,
                                        size_t(RowBytes(textureLayout_, record.width)),
                                        textureLayout_);
    return converted ? GLenum{0} : GLenum{GL_INVALID_OPERATION};
  }
  if (singleLevel_ && level > 0) {
    return GL_INVALID_OPERATION;
  }
  SurfaceReference levelSurface;
  if (!CheckD3DResult(TakeSurface(face, uint32_t(level), levelSurface.Slot()), __LINE__, kCSTextureStorageCopiesUnit)) {
    return GL_INVALID_OPERATION;
  }
  // Declared after levelSurface and so destroyed first: the lock ends while the surface reference
  // is still held.
  const SurfaceReadLock read(Owner()->D3DDevice(), *levelSurface.Get());
  if (!read.IsOpen() ||
      !CopyToClient(plan, request, read.Bits(), read.Pitch(), textureLayout_)) {
    SetFailureSite(kCSTextureStorageCopiesUnit, __LINE__);
    return GL_INVALID_OPERATION;
  }
  return 0;
}

}  // namespace vitrel
