#pragma once

#include "CSRefBase.h"
#include "GlHeaders.h"
#include "platform/D3D9Types.h"

#include <cstdint>

namespace d3d9 {
class Direct3DDevice9;
class Direct3DBuffer9;
}  // namespace d3d9

namespace vitrel {

class CSBuffer;

// The Direct3D 9 buffer that holds a GL buffer's contents for one use
// (vertices or indices). The owner keeps the contents in system memory;
// a realisation copies them in whenever it makes a new Direct3D buffer, so
// no change of size, usage or target loses them.
class CSBufferRealisation : public CSRefBase {
 public:
  explicit CSBufferRealisation(CSBuffer* owner);
  ~CSBufferRealisation() override;

  // Makes the Direct3D buffer match the owner's size and usage; created
  // tells whether a new one was made (and filled). False while mapped and
  // a new buffer would be needed, or when creation fails.
  bool Update(bool* created = nullptr);
  // Copies a range of the owner's contents into the Direct3D buffer.
  bool Upload(uint32_t offset, uint32_t size);
  // The owner's contents for the application to write; null without a
  // Direct3D buffer. They reach Direct3D at Unmap.
  void* Map();
  // False when nothing was mapped or the contents could not be sent.
  bool Unmap();
  bool IsMapped() const { return mapped_; }

  uint32_t RealisedSize() const { return realisedSize_; }
  d3d9::D3DPOOL Pool() const { return pool_; }
  uint32_t UsageFlags() const { return usageFlags_; }
  d3d9::Direct3DBuffer9* Buffer() const { return buffer_; }

 protected:
  virtual d3d9::HRESULT CreateBuffer(d3d9::Direct3DDevice9& device, uint32_t size,
                                     uint32_t usage, d3d9::D3DPOOL pool,
                                     d3d9::Direct3DBuffer9** buffer) = 0;

 private:
  void ReleaseBuffer();
  bool Create(uint32_t size, GLenum usage);

  CSBuffer* owner_;
  uint32_t realisedSize_ = 0;
  d3d9::D3DPOOL pool_ = d3d9::D3DPOOL_MANAGED;
  uint32_t usageFlags_ = d3d9::D3DUSAGE_WRITEONLY;
  GLenum realisedUsage_ = GL_STATIC_DRAW;
  d3d9::Direct3DBuffer9* buffer_ = nullptr;
  bool mapped_ = false;
};

}  // namespace vitrel
