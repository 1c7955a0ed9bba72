#pragma once

#include "CSRefBase.h"

namespace vitrel {

// GL texture object; its storage objects join it with the texture operations.
class CSTexture : public CSRefBase {
 public:
  CSTexture(Device* device, uint32_t id) : CSRefBase(device, id, kTextureObject) {}
};

}  // namespace vitrel
