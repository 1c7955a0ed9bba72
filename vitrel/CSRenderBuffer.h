#pragma once

#include "CSRefBase.h"

namespace vitrel {

// GL renderbuffer object; it carries its name only until storage is offered.
class CSRenderBuffer : public CSRefBase {
 public:
  CSRenderBuffer(Device* device, uint32_t id) : CSRefBase(device, id, kRenderbufferObject) {}
};

}  // namespace vitrel
