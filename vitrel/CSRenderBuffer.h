#pragma once

#include "CSRefBase.h"

namespace vitrel {

// GL renderbuffer object; its surface joins it with the renderbuffer operations.
class CSRenderBuffer : public CSRefBase {
 public:
  CSRenderBuffer(Device* device, uint32_t id) : CSRefBase(device, id, kRenderbufferObject) {}
};

}  // namespace vitrel
