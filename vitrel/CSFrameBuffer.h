#pragma once

#include "CSRefBase.h"

namespace vitrel {

// GL framebuffer object; its attachments join it with the framebuffer operations.
class CSFrameBuffer : public CSRefBase {
 public:
  CSFrameBuffer(Device* device, uint32_t id) : CSRefBase(device, id, kFramebufferObject) {}
};

}  // namespace vitrel
