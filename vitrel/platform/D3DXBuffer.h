#pragma once

#include "platform/Unknown.h"

#include <cstdint>
#include <string>
#include <vector>

namespace d3d9 {

// A block of bytes handed out by the shader helpers: preprocessed text,
// messages or compiled code. Texts carry their terminating NUL.
class D3DXBuffer : public Unknown {
 public:
  explicit D3DXBuffer(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  static D3DXBuffer* FromText(const std::string& text);

  void* GetBufferPointer() { return bytes_.data(); }
  uint32_t GetBufferSize() const { return uint32_t(bytes_.size()); }

 private:
  ~D3DXBuffer() override = default;

  std::vector<uint8_t> bytes_;
};

}  // namespace d3d9
