#pragma once

#include "CSRefBase.h"
#include "SamplerParameters.h"

#include <cstdint>

namespace vitrel {

// Storage of a volume texture. Volume images are not carried out: the
// storage is never defined and binds no texture.
class CSTexture3D : public CSRefBase {
 public:
  explicit CSTexture3D(Device* device) : CSRefBase(device, 0, kInternalObject) {}

  bool IsDefined() const { return false; }
  // Logs "TODO !", then sets no texture and the sampling on the stage.
  void BindToSampler(uint32_t stage, const SamplerParameters& parameters);
};

}  // namespace vitrel
