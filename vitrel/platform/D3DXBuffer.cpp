/*
 * Copies text into a new buffer whose size counts the added NUL.
 */
#include "platform/D3DXBuffer.h"

#include <new>

namespace d3d9 {

D3DXBuffer* D3DXBuffer::FromText(const std::string& text) {
  std::vector<uint8_t> bytes(text.begin(), text.end());
  bytes.push_back(0);
  return new (std::nothrow) D3DXBuffer(std::move(bytes));
}

}  // namespace d3d9
