#pragma once

#include "platform/D3D9VertexTypes.h"
#include "platform/Unknown.h"

#include <vector>

namespace d3d9 {

class Direct3DDevice9;

// The vertex inputs a draw reads, made from a checked element array (the
// end element is not kept). It holds a reference on its device.
class Direct3DVertexDeclaration9 : public Unknown {
 public:
  Direct3DVertexDeclaration9(Direct3DDevice9* device, std::vector<D3DVERTEXELEMENT9> elements);

  const std::vector<D3DVERTEXELEMENT9>& Elements() const { return elements_; }

 private:
  ~Direct3DVertexDeclaration9() override;

  Direct3DDevice9* device_;
  std::vector<D3DVERTEXELEMENT9> elements_;
};

}  // namespace d3d9
