/*
 * Maps GL cube faces to Direct3D 9 face indices and carries out the storage base class's device
 * steps with cube texture calls, passing the face on each time. The base drives the order:
 * CanCreate runs before CreateD3DTexture.
 */
#include "CSTextureCube.h"

#include "Device.h"
#include "FailureSite.h"
#include "Log.h"
#include "platform/Direct3DBaseTexture9.h"
#include "platform/Direct3DDevice9.h"

namespace vitrel {

using namespace d3d9;

namespace {

constexpr const char* kCSTextureCubeUnit = "Textures";

}  // namespace

uint32_t CubeFaceIndex(GLenum target) {
  // The six face targets are consecutive and ordered +X, -X, +Y, -Y, +Z, -Z, as in
  // D3DCUBEMAP_FACES: negative Y is positive X plus 3 and gives 3.
  if (target >= GL_TEXTURE_CUBE_MAP_POSITIVE_X && target <= GL_TEXTURE_CUBE_MAP_NEGATIVE_Z) {
    return target - GL_TEXTURE_CUBE_MAP_POSITIVE_X;
  }
  SetFailureSite(kCSTextureCubeUnit, __LINE__);
  return 0;
}

uint32_t CSTextureCube::MaximumSize() const { return Owner()->MaxCubeMapSize(); }

// Define does not ask this, so a chain that is not square can be defined but gets no texture.
// CreateD3DTexture relies on it when it passes the width alone.
bool CSTextureCube::CanCreate() const {
  if (BaseWidth() != BaseHeight()) {
    SetFailureSite(kCSTextureCubeUnit, __LINE__);
    LogGLESError("Cubemap must be SQUARE !");
    return false;
  }
  return true;
}

HRESULT CSTextureCube::CreateD3DTexture(uint32_t levels, uint32_t usage, D3DPOOL pool,
                                        Direct3DBaseTexture9** texture) {
  Direct3DCubeTexture9* created = nullptr;
  const HRESULT result = Owner()->D3DDevice()->CreateCubeTexture(
      BaseWidth(), levels, usage, TextureLayout(), pool, &created, nullptr);
  *texture = created;
  return result;
}

HRESULT CSTextureCube::LockLevel(Direct3DBaseTexture9* texture, uint32_t face, uint32_t level,
                                 D3DLOCKED_RECT* locked, uint32_t flags) {
  return static_cast<Direct3DCubeTexture9*>(texture)->LockRect(D3DCUBEMAP_FACES(face), level,
                                                                locked, nullptr, flags);
}

void CSTextureCube::UnlockLevel(Direct3DBaseTexture9* texture, uint32_t face, uint32_t level) {
  static_cast<Direct3DCubeTexture9*>(texture)->UnlockRect(D3DCUBEMAP_FACES(face), level);
}

HRESULT CSTextureCube::TakeSurface(uint32_t face, uint32_t level, Direct3DSurface9** surface) {
  return static_cast<Direct3DCubeTexture9*>(D3DTexture())
      ->GetCubeMapSurface(D3DCUBEMAP_FACES(face), level, surface);
}

// A depth cube is created with depth-stencil usage only, so RenderSurface gives null for it.
uint32_t CSTextureCube::RenderingUsages() const { return D3DUSAGE_RENDERTARGET; }

}  // namespace vitrel
