/*
 * Supplies the vertex buffer's own creation call and typed access to the buffer held by its base.
 */
#include "CSVertexBuffer.h"

#include "platform/Direct3DBuffer9.h"
#include "platform/Direct3DDevice9.h"

namespace vitrel {

// The cast relies on the held buffer having come from CreateBuffer below.
d3d9::Direct3DVertexBuffer9* CSVertexBuffer::VertexBuffer() const {
  return static_cast<d3d9::Direct3DVertexBuffer9*>(Buffer());
}

d3d9::HRESULT CSVertexBuffer::CreateBuffer(d3d9::Direct3DDevice9& device, uint32_t size,
                                           uint32_t usage, d3d9::D3DPOOL pool,
                                           d3d9::Direct3DBuffer9** buffer) {
  d3d9::Direct3DVertexBuffer9* created = nullptr;
  // The zero is the vertex format code, so the buffer is tied to none.
  const d3d9::HRESULT result = device.CreateVertexBuffer(size, usage, 0, pool, &created, nullptr);
  *buffer = created;
  return result;
}

}  // namespace vitrel
