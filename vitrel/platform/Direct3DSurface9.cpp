#include "platform/Direct3DSurface9.h"

#include "platform/FormatInfo.h"

#include <new>

namespace d3d9 {

Direct3DSurface9* Direct3DSurface9::Create(D3DFORMAT format, uint32_t width, uint32_t height,
                                           uint32_t usage, D3DPOOL pool, bool lockable) {
  if (BytesPerPixel(format) == 0 || width == 0 || height == 0) {
    return nullptr;
  }
  return new (std::nothrow) Direct3DSurface9(format, width, height, usage, pool, lockable);
}

Direct3DSurface9::Direct3DSurface9(D3DFORMAT format, uint32_t width, uint32_t height,
                                   uint32_t usage, D3DPOOL pool, bool lockable)
    : format_(format),
      width_(width),
      height_(height),
      usage_(usage),
      pool_(pool),
      lockable_(lockable),
      pitch_(SurfacePitch(format, width)),
      pixels_(size_t(pitch_) * height) {}

HRESULT Direct3DSurface9::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, uint32_t) {
  if (locked == nullptr || !lockable_ || locked_) {
    return D3DERR_INVALIDCALL;
  }
  RECT area{0, 0, int32_t(width_), int32_t(height_)};
  if (rect != nullptr) {
    if (rect->left < 0 || rect->top < 0 || rect->left >= rect->right ||
        rect->top >= rect->bottom || uint32_t(rect->right) > width_ ||
        uint32_t(rect->bottom) > height_) {
      return D3DERR_INVALIDCALL;
    }
    area = *rect;
  }
  locked_ = true;
  locked->Pitch = int32_t(pitch_);
  locked->pBits = pixels_.data() + size_t(area.top) * pitch_ +
                  size_t(area.left) * BytesPerPixel(format_);
  return D3D_OK;
}

HRESULT Direct3DSurface9::UnlockRect() {
  if (!locked_) {
    return D3DERR_INVALIDCALL;
  }
  locked_ = false;
  return D3D_OK;
}

}  // namespace d3d9
