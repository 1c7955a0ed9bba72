#pragma once

#include "platform/D3D9TextureTypes.h"
#include "platform/D3D9Types.h"

#include <cstdint>
#include <map>
#include <utility>

namespace d3d9 {

class Direct3DBaseTexture9;

// The textures set on the sampler stages and the sampler states, with
// Direct3D 9's defaults for states never set. A stage holds no reference:
// a texture takes itself off every stage when it goes.
class SamplerStages {
 public:
  // Pixel samplers 0-15 and vertex samplers 257-260.
  static bool IsStage(uint32_t stage);

  HRESULT SetTexture(uint32_t stage, Direct3DBaseTexture9* texture);
  HRESULT GetTexture(uint32_t stage, Direct3DBaseTexture9** texture) const;
  // The texture on a stage without a reference; null for none.
  const Direct3DBaseTexture9* TextureAt(uint32_t stage) const;
  void Forget(const Direct3DBaseTexture9* texture);

  HRESULT SetState(uint32_t stage, D3DSAMPLERSTATETYPE type, uint32_t value);
  HRESULT GetState(uint32_t stage, D3DSAMPLERSTATETYPE type, uint32_t* value) const;
  // Every state back to its default (a device reset).
  void ResetStates() { states_.clear(); }

 private:
  std::map<uint32_t, Direct3DBaseTexture9*> textures_;
  std::map<std::pair<uint32_t, uint32_t>, uint32_t> states_;
};

}  // namespace d3d9
