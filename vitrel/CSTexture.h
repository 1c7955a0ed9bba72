#pragma once

#include "CSRefBase.h"

namespace vitrel {

// GL texture object; it carries its name only until texture storage is offered.
class CSTexture : public CSRefBase {
 public:
  CSTexture(Device* device, uint32_t id) : CSRefBase(device, id, kTextureObject) {}
};

}  // namespace vitrel
