#pragma once

#include "platform/Unknown.h"

#include <cstdint>
#include <vector>

namespace d3d9 {

class Direct3DDevice9;

// A vertex or pixel shader of a device: the code words it was made from.
// It holds a reference on its device.
class Direct3DShader9 : public Unknown {
 public:
  const std::vector<uint32_t>& Code() const { return code_; }

 protected:
  Direct3DShader9(Direct3DDevice9* device, std::vector<uint32_t> code);
  ~Direct3DShader9() override;

 private:
  Direct3DDevice9* device_;
  std::vector<uint32_t> code_;
};

class Direct3DVertexShader9 : public Direct3DShader9 {
 public:
  Direct3DVertexShader9(Direct3DDevice9* device, std::vector<uint32_t> code)
      : Direct3DShader9(device, std::move(code)) {}
};

class Direct3DPixelShader9 : public Direct3DShader9 {
 public:
  Direct3DPixelShader9(Direct3DDevice9* device, std::vector<uint32_t> code)
      : Direct3DShader9(device, std::move(code)) {}
};

// The words of compiled code at function: version token, word count, the
// words and the end token. Empty when the version token is not of the
// expected kind (0xFFFE vertex, 0xFFFF pixel) or above maxVersion, or the
// end token is missing. The code is read up to its end token, as the
// device does with code from the compiler.
std::vector<uint32_t> ReadShaderCode(const uint32_t* function, uint32_t kind,
                                     uint32_t maxVersion);

}  // namespace d3d9
