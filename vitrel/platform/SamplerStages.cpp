/*
 * Holds the texture and sampler states bound to each sampler stage. Both maps contain just what
 * was set, and a missing entry reads as no texture or as the state's default. The setters check
 * the stage before storing, so the maps never gain an entry for an invalid one.
 */
#include "platform/SamplerStages.h"

#include "platform/Direct3DBaseTexture9.h"

namespace d3d9 {
namespace {

bool IsKnownState(D3DSAMPLERSTATETYPE type) {
  return type >= D3DSAMP_ADDRESSU && type <= D3DSAMP_MIPFILTER;
}

uint32_t DefaultState(D3DSAMPLERSTATETYPE type) {
  switch (type) {
    case D3DSAMP_ADDRESSU:
    case D3DSAMP_ADDRESSV:
    case D3DSAMP_ADDRESSW:
      return D3DTADDRESS_WRAP;
    case D3DSAMP_MAGFILTER:
    case D3DSAMP_MINFILTER:
      return D3DTEXF_POINT;
    default:
      return 0;
  }
}

}  // namespace

// Stages form two separate ranges, the pixel samplers from 0 and the vertex samplers from
// D3DVERTEXTEXTURESAMPLER0; the numbers between them are invalid.
bool SamplerStages::IsStage(uint32_t stage) {
  return stage < kPixelSamplers ||
         (stage >= D3DVERTEXTEXTURESAMPLER0 && stage < D3DVERTEXTEXTURESAMPLER0 + kVertexSamplers);
}

HRESULT SamplerStages::SetTexture(uint32_t stage, Direct3DBaseTexture9* texture) {
  if (!IsStage(stage)) {
    return D3DERR_INVALIDCALL;
  }
  if (texture == nullptr) {
    textures_.erase(stage);
  } else {
    textures_[stage] = texture;
  }
  return D3D_OK;
}

HRESULT SamplerStages::GetTexture(uint32_t stage, Direct3DBaseTexture9** texture) const {
  if (texture == nullptr || !IsStage(stage)) {
    return D3DERR_INVALIDCALL;
  }
  const auto found = textures_.find(stage);
  *texture = found != textures_.end() ? found->second : nullptr;
  // The caller receives a reference of its own and must release it, as with other Direct3D 9
  // getters.
  if (*texture != nullptr) {
    (*texture)->AddRef();
  }
  return D3D_OK;
}

// Adds no reference, unlike GetTexture, and gives null for an invalid stage as for an empty one.
const Direct3DBaseTexture9* SamplerStages::TextureAt(uint32_t stage) const {
  const auto found = textures_.find(stage);
  return found != textures_.end() ? found->second : nullptr;
}

void SamplerStages::Forget(const Direct3DBaseTexture9* texture) {
  // Searches by texture instead of by stage, because one texture can be bound to several stages at
  // once.
  std::erase_if(textures_, [texture](const auto& entry) { return entry.second == texture; });
}

HRESULT SamplerStages::SetState(uint32_t stage, D3DSAMPLERSTATETYPE type, uint32_t value) {
  if (!IsStage(stage) || !IsKnownState(type)) {
    return D3DERR_INVALIDCALL;
  }
  // The value is stored as given; only the stage and the state's type are checked.
  states_[{stage, type}] = value;
  return D3D_OK;
}

HRESULT SamplerStages::GetState(uint32_t stage, D3DSAMPLERSTATETYPE type, uint32_t* value) const {
  if (value == nullptr || !IsStage(stage) || !IsKnownState(type)) {
    return D3DERR_INVALIDCALL;
  }
  const auto found = states_.find({stage, type});
  *value = found != states_.end() ? found->second : DefaultState(type);
  return D3D_OK;
}

}  // namespace d3d9
