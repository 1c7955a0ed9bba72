#include "CSTexture3D.h"

#include "Device.h"
#include "FailureSite.h"
#include "Log.h"
#include "platform/Direct3DDevice9.h"

namespace vitrel {

namespace {

constexpr const char* kCSTexture3DUnit = "Textures";

}  // namespace

void CSTexture3D::BindToSampler(uint32_t stage, const SamplerParameters& parameters) {
  SetFailureSite(kCSTexture3DUnit, __LINE__);
  LogGLESError("TODO !");
  d3d9::Direct3DDevice9* device = Owner()->D3DDevice();
  if (device == nullptr) {
    return;
  }
  CheckD3DResult(device->SetTexture(stage, nullptr), __LINE__, kCSTexture3DUnit);
  // The mip filter is left as the min filter sets it.
  ApplySamplerParameters(device, stage, parameters, true);
}

}  // namespace vitrel
