#include "platform/Direct3DSurface9.h"

#include "platform/FormatInfo.h"

#include <new>

namespace d3d9 {
namespace {

constexpr uint32_t kTexturePitchSlack = 64;

}  // namespace

Direct3DSurface9* Direct3DSurface9::Create(D3DFORMAT format, uint32_t width, uint32_t height,
                                           uint32_t usage, D3DPOOL pool, bool lockable) {
  if (BytesPerPixel(format) == 0 || width == 0 || height == 0) {
    return nullptr;
  }
  return new (std::nothrow)
      Direct3DSurface9(format, width, height, usage, pool, lockable, SurfacePitch(format, width));
}

Direct3DSurface9* Direct3DSurface9::CreateTextureLevel(D3DFORMAT format, uint32_t width,
                                                       uint32_t height, uint32_t usage,
                                                       D3DPOOL pool, bool lockable) {
  if ((BytesPerPixel(format) == 0 && BlockBytes(format) == 0) || width == 0 || height == 0) {
    return nullptr;
  }
  return new (std::nothrow) Direct3DSurface9(format, width, height, usage, pool, lockable,
                                             SurfacePitch(format, width) + kTexturePitchSlack);
}

Direct3DSurface9::Direct3DSurface9(D3DFORMAT format, uint32_t width, uint32_t height,
                                   uint32_t usage, D3DPOOL pool, bool lockable, uint32_t pitch)
    : format_(format),
      width_(width),
      height_(height),
      usage_(usage),
      pool_(pool),
      lockable_(lockable),
      pitch_(pitch),
      pixels_(size_t(pitch_) * SurfaceRows(format, height)) {}

HRESULT Direct3DSurface9::GetDesc(D3DSURFACE_DESC* description) const {
  if (description == nullptr) {
    return D3DERR_INVALIDCALL;
  }
  *description = D3DSURFACE_DESC{};
  description->Format = format_;
  description->Usage = usage_;
  description->Pool = pool_;
  description->Width = width_;
  description->Height = height_;
  return D3D_OK;
}

void Direct3DSurface9::Fill(const RECT& area, uint32_t value, uint32_t mask) {
  const uint32_t bytes = BytesPerPixel(format_);
  if (bytes == 0 || area.left < 0 || area.top < 0 || area.right > int32_t(width_) ||
      area.bottom > int32_t(height_)) {
    return;
  }
  for (int32_t row = area.top; row < area.bottom; ++row) {
    uint8_t* pixel = pixels_.data() + size_t(row) * pitch_ + size_t(area.left) * bytes;
    for (int32_t column = area.left; column < area.right; ++column, pixel += bytes) {
      for (uint32_t byte = 0; byte < bytes && byte < 4; ++byte) {
        const uint32_t shift = byte * 8;
        const uint8_t keep = uint8_t(~(mask >> shift));
        pixel[byte] = uint8_t((pixel[byte] & keep) | ((value >> shift) & (mask >> shift)));
      }
    }
  }
}

HRESULT Direct3DSurface9::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, uint32_t flags) {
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
  const uint32_t blockBytes = BlockBytes(format_);
  size_t offset = size_t(area.top) * pitch_ + size_t(area.left) * BytesPerPixel(format_);
  if (blockBytes != 0) {
    if (area.left % 4 != 0 || area.top % 4 != 0) {
      return D3DERR_INVALIDCALL;
    }
    offset = size_t(area.top / 4) * pitch_ + size_t(area.left / 4) * blockBytes;
  }
  locked_ = true;
  lastLockFlags_ = flags;
  locked->Pitch = int32_t(pitch_);
  locked->pBits = pixels_.data() + offset;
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
