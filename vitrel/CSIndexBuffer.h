#pragma once

#include "CSBufferRealisation.h"

namespace d3d9 {
class Direct3DIndexBuffer9;
}

namespace vitrel {

// A buffer's contents as a Direct3D 9 buffer of 16-bit indices, made an
// even number of bytes long.
class CSIndexBuffer : public CSBufferRealisation {
 public:
  using CSBufferRealisation::CSBufferRealisation;

  d3d9::Direct3DIndexBuffer9* IndexBuffer() const;

 protected:
  d3d9::HRESULT CreateBuffer(d3d9::Direct3DDevice9& device, uint32_t size, uint32_t usage,
                             d3d9::D3DPOOL pool, d3d9::Direct3DBuffer9** buffer) override;
};

}  // namespace vitrel
