/*
 * Carries the operations of a GL buffer to the vertex or index realisation that the target asks
 * for. Each operation goes through Select, which makes that realisation if needed, moves the
 * other's bytes into it and releases the other. The size and usage held here are what a
 * realisation's Update reads, so Data sets them before calling it.
 */
#include "CSBuffer.h"

#include "CSIndexBuffer.h"
#include "CSVertexBuffer.h"

namespace vitrel {

namespace {

// Takes the pointer by reference so that the member itself becomes null and is not released twice.
template <class Realisation>
void Drop(Realisation*& realisation) {
  if (realisation != nullptr) {
    realisation->Release();
    realisation = nullptr;
  }
}

// The realisation wanted, made if missing; the contents of the other one,
// where it has any, move into it, and the other goes.
template <class Wanted, class Other>
CSBufferRealisation* Switch(Wanted*& wanted, Other*& other, CSBuffer* owner) {
  if (wanted == nullptr) {
    wanted = new Wanted(owner);
  }
  // Update must come before the copy: it gives the new realisation a buffer of the owner's size,
  // without which Write refuses.
  if (wanted != nullptr && other != nullptr && other->Buffer() != nullptr && wanted->Update()) {
    other->Read([&](const uint8_t* bytes) { wanted->Write(0, owner->Size(), bytes); });
  }
  Drop(other);
  return wanted;
}

}  // namespace

CSBuffer::~CSBuffer() {
  Drop(vertices_);
  Drop(indices_);
}

CSBufferRealisation* CSBuffer::Select(GLenum target) {
  return target == GL_ELEMENT_ARRAY_BUFFER ? Switch(indices_, vertices_, this)
                                           : Switch(vertices_, indices_, this);
}

bool CSBuffer::Data(int64_t size, const void* data, GLenum usage, GLenum target) {
  // The new contents replace the old: the other realisation's are not
  // worth moving.
  if (target == GL_ELEMENT_ARRAY_BUFFER) {
    Drop(vertices_);
  } else {
    Drop(indices_);
  }
  CSBufferRealisation* realisation = Select(target);
  // The application holds the contents while mapped; they must not move.
  if (realisation == nullptr || realisation->IsMapped() || size < 0 || size > kMaxSize) {
    return false;
  }
  usage_ = usage;
  size_ = uint32_t(size);
  if (!realisation->Update()) {
    // Without a Direct3D buffer the recorded size returns to 0, so a later Update does not try the
    // failed size again.
    size_ = 0;
    return false;
  }
  return data == nullptr || size_ == 0 || realisation->Write(0, size_, data);
}

bool CSBuffer::SubData(int64_t offset, int64_t size, const void* data, GLenum target) {
  CSBufferRealisation* realisation = Select(target);
  if (realisation == nullptr || !realisation->Update()) {
    return false;
  }
  const uint32_t realised = realisation->RealisedSize();
  // The offset is tested first so that the subtraction cannot wrap, and no sum can overflow. With
  // 100 bytes realised, offset 90 and size 20 fail because 20 exceeds 10.
  if (realised == 0 || realisation->Buffer() == nullptr || offset < 0 || size < 0 ||
      offset > realised || size > realised - offset) {
    return false;
  }
  if (size == 0) {
    return true;
  }
  return realisation->Write(uint32_t(offset), uint32_t(size), data);
}

void* CSBuffer::Map(GLenum target) {
  CSBufferRealisation* realisation = Select(target);
  if (realisation == nullptr) {
    return nullptr;
  }
  // Mapping again returns the pointer already handed out and takes no second lock.
  if (realisation->IsMapped()) {
    return realisation->MappedPointer();
  }
  return realisation->Update() ? realisation->Map() : nullptr;
}

bool CSBuffer::Unmap(GLenum target) {
  CSBufferRealisation* realisation = Select(target);
  return realisation != nullptr && realisation->Unmap();
}

void* CSBuffer::MappedPointer(GLenum target) {
  CSBufferRealisation* realisation = Select(target);
  return realisation != nullptr ? realisation->MappedPointer() : nullptr;
}

}  // namespace vitrel
