/*
 * Gives the byte size of each vertex element type and ties a declaration's lifetime to its device.
 */
#include "platform/Direct3DVertexDeclaration9.h"

#include "platform/Direct3DDevice9.h"

namespace d3d9 {

uint32_t DeclTypeSize(uint8_t type) {
  static constexpr uint8_t kSizes[] = {4, 8, 12, 16, 4, 4, 4, 8, 4, 4, 8, 4, 8, 4, 4, 4, 8};
  return type < sizeof kSizes ? kSizes[type] : 0;
}

Direct3DVertexDeclaration9::Direct3DVertexDeclaration9(Direct3DDevice9* device,
                                                       std::vector<D3DVERTEXELEMENT9> elements)
    : device_(device), elements_(std::move(elements)) {
  device_->AddRef();
}

Direct3DVertexDeclaration9::~Direct3DVertexDeclaration9() {
  // The device may still have this declaration set, so it is cleared before the reference on the
  // device goes.
  device_->ForgetDeclaration(this);
  device_->Release();
}

}  // namespace d3d9
