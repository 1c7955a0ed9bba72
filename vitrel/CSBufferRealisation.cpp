/*
 * Keeps one Direct3D buffer in step with the size and usage of its owner, and copies bytes in and
 * out of it through locks. Update creates or replaces the buffer and must succeed before Write,
 * Read or Map find one to work on. While the application holds a mapping, reads and writes use its
 * pointer instead of taking another lock.
 */
#include "CSBufferRealisation.h"

#include "CSBuffer.h"
#include "Device.h"
#include "platform/Direct3DBuffer9.h"

#include <cstring>

namespace vitrel {

using namespace d3d9;

// The base gets no device of its own; Create reaches it through the owner.
CSBufferRealisation::CSBufferRealisation(CSBuffer* owner)
    : CSRefBase(nullptr, 0, kInternalObject), owner_(owner) {}

CSBufferRealisation::~CSBufferRealisation() { ReleaseBuffer(); }

void CSBufferRealisation::ReleaseBuffer() {
  if (buffer_ != nullptr) {
    if (mapped_ != nullptr) {
      buffer_->Unlock();
    }
    buffer_->Release();
    buffer_ = nullptr;
  }
  mapped_ = nullptr;
  realisedSize_ = 0;
  // Create relies on these defaults: it changes the pool and flags only for stream and dynamic
  // usage.
  pool_ = D3DPOOL_MANAGED;
  usageFlags_ = D3DUSAGE_WRITEONLY;
  realisedUsage_ = GL_STATIC_DRAW;
}

bool CSBufferRealisation::Update() {
  const uint32_t size = owner_->Size();
  const GLenum usage = owner_->Usage();
  const bool matches = buffer_ != nullptr && size == realisedSize_ && usage == realisedUsage_;
  if (matches) {
    return true;
  }
  // Replacing the buffer now would leave the application with a dangling pointer.
  if (mapped_ != nullptr) {
    return false;
  }
  ReleaseBuffer();
  if (size == 0) {
    return true;
  }
  if (!Create(size, usage)) {
    // Create records size and usage before it makes the buffer, so a failure has to reset them.
    ReleaseBuffer();
    return false;
  }
  return true;
}

bool CSBufferRealisation::Create(uint32_t size, GLenum usage) {
  Direct3DDevice9* device = owner_->Owner()->D3DDevice();
  if (device == nullptr) {
    return false;
  }
  realisedSize_ = size;
  realisedUsage_ = usage;
  if (usage == GL_STREAM_DRAW) {
    pool_ = D3DPOOL_DEFAULT;
  } else if (usage == GL_DYNAMIC_DRAW) {
    pool_ = D3DPOOL_DEFAULT;
    usageFlags_ = D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC;
  }
  if (Failed(CreateBuffer(*device, size, usageFlags_, pool_, &buffer_))) {
    buffer_ = nullptr;
    return false;
  }
  return true;
}

bool CSBufferRealisation::Write(uint32_t offset, uint32_t size, const void* data) {
  // The sum is taken in 64 bits: offset 0xFFFFFFFF plus size 1 would wrap to 0 in 32 bits and
  // pass.
  if (buffer_ == nullptr || data == nullptr || uint64_t(offset) + size > realisedSize_) {
    return false;
  }
  if (size == 0) {
    return true;
  }
  if (mapped_ != nullptr) {
    std::memcpy(static_cast<uint8_t*>(mapped_) + offset, data, size);
    return true;
  }
  const bool whole = offset == 0 && size == realisedSize_;
  // Discarding loses the old bytes, so all of them must be overwritten, and Direct3D 9 allows the
  // flag only on dynamic buffers.
  const bool discard =
      whole && pool_ == D3DPOOL_DEFAULT && (usageFlags_ & D3DUSAGE_DYNAMIC) != 0;
  void* target = nullptr;
  if (Failed(buffer_->Lock(offset, size, &target, discard ? D3DLOCK_DISCARD : 0))) {
    return false;
  }
  std::memcpy(target, data, size);
  buffer_->Unlock();
  return true;
}

const uint8_t* CSBufferRealisation::BeginRead() {
  if (buffer_ == nullptr) {
    return nullptr;
  }
  if (mapped_ != nullptr) {
    return static_cast<const uint8_t*>(mapped_);
  }
  // A write-only buffer is read through a lock of no flags, which Direct3D
  // allows at the cost of speed; only a read-only lock is refused.
  void* bytes = nullptr;
  return Failed(buffer_->Lock(0, 0, &bytes, 0)) ? nullptr : static_cast<const uint8_t*>(bytes);
}

void CSBufferRealisation::EndRead() {
  // Unlocks only the lock BeginRead took; a mapping stays with the application.
  if (mapped_ == nullptr) {
    buffer_->Unlock();
  }
}

void* CSBufferRealisation::Map() {
  if (mapped_ != nullptr || buffer_ == nullptr) {
    return mapped_;
  }
  // The parts the application leaves alone keep their contents: no
  // discard.
  void* bytes = nullptr;
  if (Failed(buffer_->Lock(0, 0, &bytes, 0))) {
    return nullptr;
  }
  mapped_ = bytes;
  return mapped_;
}

bool CSBufferRealisation::Unmap() {
  if (mapped_ == nullptr) {
    return false;
  }
  mapped_ = nullptr;
  return buffer_ != nullptr && !Failed(buffer_->Unlock());
}

}  // namespace vitrel
