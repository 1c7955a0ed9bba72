/*
 * Gates framebuffer operations on one test, whose null check comes first so that the default
 * framebuffer passes without ValidateAndBind.
 */
#include "FramebufferBinding.h"

#include "CSFrameBuffer.h"
#include "Device.h"

namespace vitrel {

bool BindCurrentFramebuffer(Device& device, int line) {
  CSFrameBuffer* framebuffer = device.BoundFramebuffer();
  if (framebuffer != nullptr && framebuffer->ValidateAndBind() != GL_FRAMEBUFFER_COMPLETE) {
    device.RecordGLError(GL_INVALID_FRAMEBUFFER_OPERATION, line);
    return false;
  }
  return true;
}

}  // namespace vitrel
