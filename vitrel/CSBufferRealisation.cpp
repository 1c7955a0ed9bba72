#include "CSBufferRealisation.h"

#include "CSBuffer.h"
#include "Device.h"
#include "platform/Direct3DBuffer9.h"

#include <cstring>

namespace vitrel {

using namespace d3d9;

CSBufferRealisation::CSBufferRealisation(CSBuffer* owner)
    : CSRefBase(nullptr, 0, kInternalObject), owner_(owner) {}

CSBufferRealisation::~CSBufferRealisation() { ReleaseBuffer(); }

void CSBufferRealisation::ReleaseBuffer() {
  if (buffer_ != nullptr) {
    buffer_->Release();
    buffer_ = nullptr;
  }
  mapped_ = false;
  realisedSize_ = 0;
  pool_ = D3DPOOL_MANAGED;
  usageFlags_ = D3DUSAGE_WRITEONLY;
  realisedUsage_ = GL_STATIC_DRAW;
}

bool CSBufferRealisation::Update(bool* created) {
  if (created != nullptr) {
    *created = false;
  }
  const uint32_t size = owner_->Size();
  const GLenum usage = owner_->Usage();
  const bool matches = buffer_ != nullptr && size == realisedSize_ && usage == realisedUsage_;
  if (matches) {
    return true;
  }
  if (mapped_) {
    return false;
  }
  ReleaseBuffer();
  if (size == 0) {
    return true;
  }
  if (!Create(size, usage)) {
    ReleaseBuffer();
    return false;
  }
  if (created != nullptr) {
    *created = true;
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
  return Upload(0, size);
}

bool CSBufferRealisation::Upload(uint32_t offset, uint32_t size) {
  if (buffer_ == nullptr || uint64_t(offset) + size > realisedSize_) {
    return false;
  }
  if (size == 0) {
    return true;
  }
  const bool whole = offset == 0 && size == realisedSize_;
  const bool discard =
      whole && pool_ == D3DPOOL_DEFAULT && (usageFlags_ & D3DUSAGE_DYNAMIC) != 0;
  void* target = nullptr;
  if (Failed(buffer_->Lock(offset, size, &target, discard ? D3DLOCK_DISCARD : 0))) {
    return false;
  }
  std::memcpy(target, owner_->Contents() + offset, size);
  buffer_->Unlock();
  return true;
}

void* CSBufferRealisation::Map() {
  if (buffer_ == nullptr) {
    return nullptr;
  }
  mapped_ = true;
  return owner_->Contents();
}

bool CSBufferRealisation::Unmap() {
  if (!mapped_) {
    return false;
  }
  mapped_ = false;
  return Upload(0, realisedSize_);
}

}  // namespace vitrel
