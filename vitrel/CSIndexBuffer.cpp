/*
 * Makes the Direct3D 9 index buffer behind a GL buffer object and hands it back under its own
 * type.
 */
#include "CSIndexBuffer.h"

#include "platform/Direct3DBuffer9.h"
#include "platform/Direct3DDevice9.h"

namespace vitrel {

d3d9::Direct3DIndexBuffer9* CSIndexBuffer::IndexBuffer() const {
  return static_cast<d3d9::Direct3DIndexBuffer9*>(Buffer());
}

d3d9::HRESULT CSIndexBuffer::CreateBuffer(d3d9::Direct3DDevice9& device, uint32_t size,
                                          uint32_t usage, d3d9::D3DPOOL pool,
                                          d3d9::Direct3DBuffer9** buffer) {
  d3d9::Direct3DIndexBuffer9* created = nullptr;
  // An odd size gains one byte, so 7 becomes 8 and 6 stays 6: a 16-bit index takes two.
  const uint32_t even = size + (size & 1u);
  const d3d9::HRESULT result =
      device.CreateIndexBuffer(even, usage, d3d9::D3DFMT_INDEX16, pool, &created, nullptr);
  *buffer = created;
  return result;
}

}  // namespace vitrel
