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
// (vertices or indices). It is the contents' one home: the owner keeps
// none of its own, and a change of target moves them from one
// realisation to the other.
class CSBufferRealisation : public CSRefBase {
 public:
  explicit CSBufferRealisation(CSBuffer* owner);
  ~CSBufferRealisation() override;

  // Makes the Direct3D buffer match the owner's size and usage; a new one
  // reads as zeros. False while mapped and a new buffer would be needed,
  // or when creation fails.
  bool Update();
  // Writes size bytes of data at offset into the Direct3D buffer, through
  // the application's mapping while there is one.
  bool Write(uint32_t offset, uint32_t size, const void* data);
  // Gives the realised bytes to read to use, which runs while they are at
  // hand; false when there are none or they cannot be read.
  template <class Use>
  bool Read(Use use);
  // The Direct3D buffer locked whole for the application to write; null
  // without one.
  void* Map();
  // False when nothing was mapped or the buffer could not be unlocked.
  bool Unmap();
  bool IsMapped() const { return mapped_ != nullptr; }
  void* MappedPointer() const { return mapped_; }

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
  // The realised bytes locked for reading, or the mapping's; null on
  // failure. EndRead lets go of what BeginRead took.
  const uint8_t* BeginRead();
  void EndRead();

  CSBuffer* owner_;
  uint32_t realisedSize_ = 0;
  d3d9::D3DPOOL pool_ = d3d9::D3DPOOL_MANAGED;
  uint32_t usageFlags_ = d3d9::D3DUSAGE_WRITEONLY;
  GLenum realisedUsage_ = GL_STATIC_DRAW;
  d3d9::Direct3DBuffer9* buffer_ = nullptr;
  void* mapped_ = nullptr;
};

template <class Use>
bool CSBufferRealisation::Read(Use use) {
  const uint8_t* bytes = BeginRead();
  if (bytes == nullptr) {
    return false;
  }
  use(bytes);
  EndRead();
  return true;
}

}  // namespace vitrel
