#pragma once

#include <cstddef>
#include <cstdint>

namespace d3d9 {
class Direct3DDevice9;
class Direct3DSurface9;
}  // namespace d3d9

namespace vitrel {

// Read-only access to a surface's pixels for as long as the object lives:
// the surface itself locked when it can be, else a system-memory copy of
// a render target (a texture level rendered to cannot be locked).
class SurfaceReadLock {
 public:
  // device may be null when the surface is known to be lockable.
  SurfaceReadLock(d3d9::Direct3DDevice9* device, d3d9::Direct3DSurface9& surface);
  ~SurfaceReadLock();
  SurfaceReadLock(const SurfaceReadLock&) = delete;
  SurfaceReadLock& operator=(const SurfaceReadLock&) = delete;

  bool IsOpen() const { return bits_ != nullptr; }
  // The surface's first pixel and row pitch.
  const uint8_t* Bits() const { return bits_; }
  size_t Pitch() const { return pitch_; }

 private:
  void Lock(d3d9::Direct3DSurface9& surface);

  d3d9::Direct3DSurface9* locked_ = nullptr;
  d3d9::Direct3DSurface9* copy_ = nullptr;
  const uint8_t* bits_ = nullptr;
  size_t pitch_ = 0;
};

}  // namespace vitrel
