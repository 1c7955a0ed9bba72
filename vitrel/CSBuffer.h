#pragma once

#include "CSRefBase.h"

namespace vitrel {

// GL buffer object; its Direct3D realisation joins it with the buffer operations.
class CSBuffer : public CSRefBase {
 public:
  CSBuffer(Device* device, uint32_t id) : CSRefBase(device, id, kBufferObject) {}
};

}  // namespace vitrel
