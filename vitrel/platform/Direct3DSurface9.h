#pragma once

#include "platform/D3D9Types.h"
#include "platform/Unknown.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace d3d9 {

// A surface whose pixels live in real memory, rows padded to the pitch.
class Direct3DSurface9 : public Unknown {
 public:
  // Null when the format has no plain pixel layout or the size is zero.
  static Direct3DSurface9* Create(D3DFORMAT format, uint32_t width, uint32_t height,
                                  uint32_t usage, D3DPOOL pool, bool lockable);
  // A texture level: block formats are allowed and rows are padded well
  // past the packed row, so that code ignoring the pitch shows at once.
  static Direct3DSurface9* CreateTextureLevel(D3DFORMAT format, uint32_t width, uint32_t height,
                                              uint32_t usage, D3DPOOL pool, bool lockable);

  HRESULT GetDesc(D3DSURFACE_DESC* description) const;
  D3DFORMAT Format() const { return format_; }
  uint32_t Width() const { return width_; }
  uint32_t Height() const { return height_; }
  uint32_t Usage() const { return usage_; }
  D3DPOOL Pool() const { return pool_; }
  uint32_t Pitch() const { return pitch_; }

  // rect null locks the whole surface; a rect outside the surface, an
  // unlockable surface or a second lock is D3DERR_INVALIDCALL.
  HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, uint32_t flags);
  HRESULT UnlockRect();
  bool IsLocked() const { return locked_; }
  bool IsLockable() const { return lockable_; }
  uint32_t LastLockFlags() const { return lastLockFlags_; }

  // Writes one pixel value (of BytesPerPixel bytes, up to four, low bytes
  // first) into the rectangle, which must lie inside the surface; the bits
  // mask leaves out keep what they hold (depth-stencil surfaces clearing
  // one of depth and stencil).
  void Fill(const RECT& area, uint32_t value, uint32_t mask);

  // Every byte the surface holds, rows at the pitch: what reached the
  // device whether or not it could be locked.
  const std::vector<uint8_t>& Contents() const { return pixels_; }
  std::vector<uint8_t>& Contents() { return pixels_; }

 private:
  Direct3DSurface9(D3DFORMAT format, uint32_t width, uint32_t height, uint32_t usage, D3DPOOL pool,
                   bool lockable, uint32_t pitch);
  void FillWhole(uint8_t* first, size_t rowBytes, size_t rows, uint32_t value);
  void FillMasked(uint8_t* first, size_t rowBytes, size_t rows, uint32_t value, uint32_t mask);

  D3DFORMAT format_;
  uint32_t width_;
  uint32_t height_;
  uint32_t usage_;
  D3DPOOL pool_;
  bool lockable_;
  uint32_t pitch_;
  bool locked_ = false;
  uint32_t lastLockFlags_ = 0;
  std::vector<uint8_t> pixels_;
};

}  // namespace d3d9
