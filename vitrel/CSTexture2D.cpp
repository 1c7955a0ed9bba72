/*
 * Carries out the storage base class's device steps with Direct3D 9 2D texture calls; the base
 * decides when to create, lock or take a surface, and the face it passes is ignored.
 */
#include "CSTexture2D.h"

#include "Device.h"
#include "platform/Direct3DBaseTexture9.h"
#include "platform/Direct3DDevice9.h"

namespace vitrel {

using namespace d3d9;

uint32_t CSTexture2D::MaximumSize() const { return Owner()->MaxTextureSize(); }

HRESULT CSTexture2D::CreateD3DTexture(uint32_t levels, uint32_t usage, D3DPOOL pool,
                                      Direct3DBaseTexture9** texture) {
  // CreateTexture fills a pointer of the derived type, so a local takes the result before it is
  // handed on as the base type.
  Direct3DTexture9* created = nullptr;
  const HRESULT result = Owner()->D3DDevice()->CreateTexture(
      BaseWidth(), BaseHeight(), levels, usage, TextureLayout(), pool, &created, nullptr);
  *texture = created;
  return result;
}

HRESULT CSTexture2D::LockLevel(Direct3DBaseTexture9* texture, uint32_t, uint32_t level,
                               D3DLOCKED_RECT* locked, uint32_t flags) {
  return static_cast<Direct3DTexture9*>(texture)->LockRect(level, locked, nullptr, flags);
}

void CSTexture2D::UnlockLevel(Direct3DBaseTexture9* texture, uint32_t, uint32_t level) {
  static_cast<Direct3DTexture9*>(texture)->UnlockRect(level);
}

HRESULT CSTexture2D::TakeSurface(uint32_t, uint32_t level, Direct3DSurface9** surface) {
  return static_cast<Direct3DTexture9*>(D3DTexture())->GetSurfaceLevel(level, surface);
}

// A depth texture counts as renderable too, so RenderSurface hands out its surface without
// recreating the texture.
uint32_t CSTexture2D::RenderingUsages() const {
  return D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL;
}

}  // namespace vitrel
