#pragma once

#include "CSRefBase.h"

namespace vitrel {

// GL framebuffer object; it carries its name only until attachments are offered.
class CSFrameBuffer : public CSRefBase {
 public:
  CSFrameBuffer(Device* device, uint32_t id) : CSRefBase(device, id, kFramebufferObject) {}
};

}  // namespace vitrel
