#pragma once

#include "platform/D3D9TextureTypes.h"
#include "platform/D3D9Types.h"
#include "platform/Unknown.h"

#include <cstdint>
#include <vector>

namespace d3d9 {

class Direct3DDevice9;
class Direct3DSurface9;

// A chain of level surfaces per face. A texture holds a reference on its
// device; a default-pool one counts as a resource that must be gone before
// the device can be reset. Only managed, system-memory and dynamic
// textures can be locked, as on Direct3D 9.
class Direct3DBaseTexture9 : public Unknown {
 public:
  D3DRESOURCETYPE Type() const { return type_; }
  D3DFORMAT Format() const { return format_; }
  uint32_t Usage() const { return usage_; }
  D3DPOOL Pool() const { return pool_; }
  uint32_t GetLevelCount() const { return levels_; }
  uint32_t Width() const { return width_; }
  uint32_t Height() const { return height_; }

  // Null outside the chain.
  Direct3DSurface9* Surface(uint32_t face, uint32_t level) const;
  // Called once by the creating device; false when a level surface could
  // not be made.
  bool MakeSurfaces();

 protected:
  Direct3DBaseTexture9(Direct3DDevice9* device, D3DRESOURCETYPE type, uint32_t faces,
                       uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                       D3DFORMAT format, D3DPOOL pool);
  ~Direct3DBaseTexture9() override;

  HRESULT LockFaceLevel(uint32_t face, uint32_t level, D3DLOCKED_RECT* locked, const RECT* rect,
                        uint32_t flags);
  HRESULT UnlockFaceLevel(uint32_t face, uint32_t level);
  HRESULT GetFaceLevelSurface(uint32_t face, uint32_t level, Direct3DSurface9** surface);

 private:
  Direct3DDevice9* device_;
  D3DRESOURCETYPE type_;
  uint32_t faces_;
  uint32_t width_;
  uint32_t height_;
  uint32_t levels_;
  uint32_t usage_;
  D3DFORMAT format_;
  D3DPOOL pool_;
  std::vector<Direct3DSurface9*> surfaces_;  // face-major
};

class Direct3DTexture9 : public Direct3DBaseTexture9 {
 public:
  Direct3DTexture9(Direct3DDevice9* device, uint32_t width, uint32_t height, uint32_t levels,
                   uint32_t usage, D3DFORMAT format, D3DPOOL pool)
      : Direct3DBaseTexture9(device, D3DRTYPE_TEXTURE, 1, width, height, levels, usage, format,
                             pool) {}

  HRESULT LockRect(uint32_t level, D3DLOCKED_RECT* locked, const RECT* rect, uint32_t flags) {
    return LockFaceLevel(0, level, locked, rect, flags);
  }
  HRESULT UnlockRect(uint32_t level) { return UnlockFaceLevel(0, level); }
  HRESULT GetSurfaceLevel(uint32_t level, Direct3DSurface9** surface) {
    return GetFaceLevelSurface(0, level, surface);
  }
};

class Direct3DCubeTexture9 : public Direct3DBaseTexture9 {
 public:
  Direct3DCubeTexture9(Direct3DDevice9* device, uint32_t edge, uint32_t levels, uint32_t usage,
                       D3DFORMAT format, D3DPOOL pool)
      : Direct3DBaseTexture9(device, D3DRTYPE_CUBETEXTURE, 6, edge, edge, levels, usage, format,
                             pool) {}

  HRESULT LockRect(D3DCUBEMAP_FACES face, uint32_t level, D3DLOCKED_RECT* locked,
                   const RECT* rect, uint32_t flags) {
    return LockFaceLevel(face, level, locked, rect, flags);
  }
  HRESULT UnlockRect(D3DCUBEMAP_FACES face, uint32_t level) { return UnlockFaceLevel(face, level); }
  HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face, uint32_t level, Direct3DSurface9** surface) {
    return GetFaceLevelSurface(face, level, surface);
  }
};

}  // namespace d3d9
