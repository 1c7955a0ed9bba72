/*
 * Builds and gives access to the level surfaces of plain and cube textures. The constructor only
 * registers with the device; MakeSurfaces must then succeed before levels are used. Lock, unlock
 * and surface requests go through Surface, which turns a bad face or level into null.
 */
#include "platform/Direct3DBaseTexture9.h"

#include "platform/Direct3DDevice9.h"
#include "platform/Direct3DSurface9.h"

namespace d3d9 {

Direct3DBaseTexture9::Direct3DBaseTexture9(Direct3DDevice9* device, D3DRESOURCETYPE type,
                                           uint32_t faces, uint32_t width, uint32_t height,
                                           uint32_t levels, uint32_t usage, D3DFORMAT format,
                                           D3DPOOL pool)
    : device_(device),
      type_(type),
      faces_(faces),
      width_(width),
      height_(height),
      levels_(levels),
      usage_(usage),
      format_(format),
      pool_(pool) {
  device_->AddRef();
  if (pool_ == D3DPOOL_DEFAULT) {
    device_->NoteDefaultPoolResource(+1);
  }
}

// The device reference goes last, because releasing it may destroy the device that the calls
// before it still use.
Direct3DBaseTexture9::~Direct3DBaseTexture9() {
  for (Direct3DSurface9* surface : surfaces_) {
    surface->Release();
  }
  device_->ForgetTexture(this);
  if (pool_ == D3DPOOL_DEFAULT) {
    device_->NoteDefaultPoolResource(-1);
  }
  device_->Release();
}

bool Direct3DBaseTexture9::MakeSurfaces() {
  const bool lockable = pool_ != D3DPOOL_DEFAULT || (usage_ & D3DUSAGE_DYNAMIC) != 0;
  for (uint32_t face = 0; face < faces_; ++face) {
    for (uint32_t level = 0; level < levels_; ++level) {
      // Sizes halve per level and stop at 1: level 2 of an 8x2 texture is 2x1.
      const uint32_t width = width_ >> level > 0 ? width_ >> level : 1;
      const uint32_t height = height_ >> level > 0 ? height_ >> level : 1;
      Direct3DSurface9* surface =
          Direct3DSurface9::CreateTextureLevel(format_, width, height, usage_, pool_, lockable);
      if (surface == nullptr) {
        // Surfaces made so far stay in surfaces_, and the destructor releases them.
        return false;
      }
      surfaces_.push_back(surface);
    }
  }
  return true;
}

Direct3DSurface9* Direct3DBaseTexture9::Surface(uint32_t face, uint32_t level) const {
  if (face >= faces_ || level >= levels_) {
    return nullptr;
  }
  // With 4 levels, face 2 level 1 is at 2 * 4 + 1 = 9. The index is valid only after MakeSurfaces
  // has succeeded.
  return surfaces_[face * levels_ + level];
}

HRESULT Direct3DBaseTexture9::LockFaceLevel(uint32_t face, uint32_t level,
                                            D3DLOCKED_RECT* locked, const RECT* rect,
                                            uint32_t flags) {
  Direct3DSurface9* surface = Surface(face, level);
  return surface != nullptr ? surface->LockRect(locked, rect, flags) : D3DERR_INVALIDCALL;
}

HRESULT Direct3DBaseTexture9::UnlockFaceLevel(uint32_t face, uint32_t level) {
  Direct3DSurface9* surface = Surface(face, level);
  return surface != nullptr ? surface->UnlockRect() : D3DERR_INVALIDCALL;
}

// The caller gets its own reference and has to release it.
HRESULT Direct3DBaseTexture9::GetFaceLevelSurface(uint32_t face, uint32_t level,
                                                  Direct3DSurface9** surface) {
  if (surface == nullptr) {
    return D3DERR_INVALIDCALL;
  }
  *surface = Surface(face, level);
  if (*surface == nullptr) {
    return D3DERR_INVALIDCALL;
  }
  (*surface)->AddRef();
  return D3D_OK;
}

}  // namespace d3d9
