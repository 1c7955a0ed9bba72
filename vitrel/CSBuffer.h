#pragma once

#include "CSRefBase.h"

namespace vitrel {

// GL buffer object; it carries its name only until buffer data is offered.
class CSBuffer : public CSRefBase {
 public:
  CSBuffer(Device* device, uint32_t id) : CSRefBase(device, id, kBufferObject) {}
};

}  // namespace vitrel
