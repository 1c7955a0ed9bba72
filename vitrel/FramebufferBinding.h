#pragma once

namespace vitrel {

class Device;

// The bound framebuffer validated and bound on the device: false, with
// GL_INVALID_FRAMEBUFFER_OPERATION recorded at line, when it is
// incomplete. True with no framebuffer bound. Every operation that reads
// or writes the framebuffer starts here.
bool BindCurrentFramebuffer(Device& device, int line);

}  // namespace vitrel
