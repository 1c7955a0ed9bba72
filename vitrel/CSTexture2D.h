#pragma once

#include "CSTextureStorage.h"

namespace vitrel {

// Storage of a 2D texture: one face.
class CSTexture2D : public CSTextureStorage {
 public:
  explicit CSTexture2D(Device* device) : CSTextureStorage(device, 1) {}

  // The level's surface for rendering, with a reference for the caller;
  // null for block layouts and levels outside the chain.
  d3d9::Direct3DSurface9* GetSurface(GLint level) { return RenderSurface(level, 0); }

 protected:
  uint32_t MaximumSize() const override;
  bool CanCreate() const override { return true; }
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
