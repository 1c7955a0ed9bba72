#pragma once

#include "CSRefBase.h"
#include "GlHeaders.h"

#include <cstdint>

namespace vitrel {

class CSBufferRealisation;
class CSIndexBuffer;
class CSVertexBuffer;

// GL buffer object. Its contents live in one Direct3D realisation (vertex
// or index), the one the target of the last operation asks for; switching
// targets moves them into the other kind, so no change of target loses
// them.
class CSBuffer : public CSRefBase {
 public:
  // Sizes beyond this are refused as out of memory.
  static constexpr int64_t kMaxSize = 0x7FFFFFFF;

  CSBuffer(Device* device, uint32_t id) : CSRefBase(device, id, kBufferObject) {}
  ~CSBuffer() override;

  // False when the size cannot be held, the buffer is mapped or the
  // Direct3D buffer cannot be made or filled. Null data copies nothing: a
  // new store reads as zeros.
  bool Data(int64_t size, const void* data, GLenum usage, GLenum target);
  // False for a range outside the buffer, missing data or a failed copy.
  bool SubData(int64_t offset, int64_t size, const void* data, GLenum target);
  void* Map(GLenum target);
  bool Unmap(GLenum target);
  void* MappedPointer(GLenum target);

  uint32_t Size() const { return size_; }
  GLenum Usage() const { return usage_; }
  CSVertexBuffer* VertexRealisation() const { return vertices_; }
  CSIndexBuffer* IndexRealisation() const { return indices_; }

 private:
  // The realisation for the target, made if missing, with the contents of
  // the other one, which goes.
  CSBufferRealisation* Select(GLenum target);

  CSVertexBuffer* vertices_ = nullptr;
  CSIndexBuffer* indices_ = nullptr;
  GLenum usage_ = GL_STATIC_DRAW;
  uint32_t size_ = 0;
};

}  // namespace vitrel
