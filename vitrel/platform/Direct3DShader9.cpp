/*
 * Keeps shader code together with a reference on its device, and copies compiled code out of a
 * caller's pointer once its version and end token match.
 */
#include "platform/Direct3DShader9.h"

#include "platform/D3DX9Shader.h"
#include "platform/Direct3DDevice9.h"

namespace d3d9 {

Direct3DShader9::Direct3DShader9(Direct3DDevice9* device, std::vector<uint32_t> code)
    : device_(device), code_(std::move(code)) {
  device_->AddRef();
}

Direct3DShader9::~Direct3DShader9() {
  // Must come before Release, which may drop the device's last reference.
  device_->ForgetShader(this);
  device_->Release();
}

std::vector<uint32_t> ReadShaderCode(const uint32_t* function, uint32_t kind,
                                     uint32_t maxVersion) {
  if (function == nullptr || (function[0] >> 16) != kind || function[0] > maxVersion) {
    return {};
  }
  const uint32_t words = function[1];
  if (function[2 + uint64_t(words)] != kShaderEndToken) {
    return {};
  }
  // With 5 words the end token is at index 7 and 8 words are copied.
  return std::vector<uint32_t>(function, function + 3 + uint64_t(words));
}

}  // namespace d3d9
