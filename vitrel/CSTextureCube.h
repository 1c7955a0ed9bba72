#pragma once

#include "CSTextureStorage.h"

namespace vitrel {

// The Direct3D 9 face index of a GL cube-map face target; other values
// record a failure site and give 0.
uint32_t CubeFaceIndex(GLenum target);

// Storage of a cube map: six faces in face index order.
class CSTextureCube : public CSTextureStorage {
 public:
  static constexpr uint32_t kFaces = 6;

  explicit CSTextureCube(Device* device) : CSTextureStorage(device, kFaces) {}

  // The level's surface of a face for rendering, with a reference for the
  // caller; null for block layouts and levels outside the chain.
  d3d9::Direct3DSurface9* GetSurface(GLint level, uint32_t face) {
    return RenderSurface(level, face);
  }

 protected:
  uint32_t MaximumSize() const override;
  // A cube map must be square; every use of another one is logged.
  bool CanCreate() const override;
  d3d9::HRESULT CreateD3DTexture(uint32_t levels, uint32_t usage, d3d9::D3DPOOL pool,
                                 d3d9::Direct3DBaseTexture9** texture) override;
  d3d9::HRESULT LockLevel(d3d9::Direct3DBaseTexture9* texture, uint32_t face, uint32_t level,
                          d3d9::D3DLOCKED_RECT* locked, uint32_t flags) override;
  void UnlockLevel(d3d9::Direct3DBaseTexture9* texture, uint32_t face, uint32_t level) override;
  d3d9::HRESULT TakeSurface(uint32_t face, uint32_t level,
                            d3d9::Direct3DSurface9** surface) override;
  uint32_t RenderingUsages() const override;
};

}  // namespace vitrel
