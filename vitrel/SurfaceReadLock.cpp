/*
 * Opens a surface for reading, directly or through a copy, and undoes in the destructor whatever
 * the constructor managed to do.
 */
#include "SurfaceReadLock.h"

#include "platform/Direct3DDevice9.h"
#include "platform/Direct3DSurface9.h"

namespace vitrel {

using namespace d3d9;

SurfaceReadLock::SurfaceReadLock(Direct3DDevice9* device, Direct3DSurface9& surface) {
  if (surface.IsLockable()) {
    Lock(surface);
    return;
  }
  if (device == nullptr ||
      Failed(device->CreateOffscreenPlainSurface(surface.Width(), surface.Height(),
                                                 surface.Format(), D3DPOOL_SYSTEMMEM, &copy_,
                                                 nullptr))) {
    copy_ = nullptr;
    return;
  }
  if (!Failed(device->GetRenderTargetData(&surface, copy_))) {
    Lock(*copy_);
  }
}

SurfaceReadLock::~SurfaceReadLock() {
  // Unlocking comes first because the locked surface may be the copy released next.
  if (locked_ != nullptr) {
    locked_->UnlockRect();
  }
  if (copy_ != nullptr) {
    copy_->Release();
  }
}

void SurfaceReadLock::Lock(Direct3DSurface9& surface) {
  D3DLOCKED_RECT locked;
  if (Failed(surface.LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
    return;
  }
  // Recorded before the pitch is looked at, so that a lock with an unusable pitch is still undone
  // although IsOpen stays false.
  locked_ = &surface;
  if (locked.Pitch > 0) {
    bits_ = static_cast<const uint8_t*>(locked.pBits);
    pitch_ = size_t(locked.Pitch);
  }
}

}  // namespace vitrel
