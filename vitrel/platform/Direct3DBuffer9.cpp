/*
 * Gives vertex and index buffers their memory and enforces the lock rules. One lock at a time is
 * tracked by locked_, and a refused lock leaves the contents and the recorded flags alone.
 */
#include "platform/Direct3DBuffer9.h"

#include "platform/Direct3DDevice9.h"
#include "platform/StandInControl.h"

#include <cstring>

namespace d3d9 {

Direct3DBuffer9::Direct3DBuffer9(Direct3DDevice9* device, uint32_t length, uint32_t usage,
                                 D3DPOOL pool)
    : device_(device),
      usage_(usage),
      pool_(pool),
      length_(length),
      bytes_(static_cast<uint8_t*>(std::calloc(length, 1))) {
  device_->AddRef();
  if (pool_ == D3DPOOL_DEFAULT) {
    device_->NoteDefaultPoolResource(+1);
  }
}

Direct3DBuffer9::~Direct3DBuffer9() {
  device_->ForgetBuffer(this);
  if (pool_ == D3DPOOL_DEFAULT) {
    device_->NoteDefaultPoolResource(-1);
  }
  // Last, since this may destroy the device used just above.
  device_->Release();
}

HRESULT Direct3DBuffer9::Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) {
  if (data == nullptr || locked_ || offset > length_) {
    return D3DERR_INVALIDCALL;
  }
  if ((flags & D3DLOCK_READONLY) != 0 && (usage_ & D3DUSAGE_WRITEONLY) != 0) {
    StandInControl::NoteWriteOnlyReadLock();
    return D3DERR_INVALIDCALL;
  }
  const bool discard = (flags & D3DLOCK_DISCARD) != 0;
  if (discard && (usage_ & D3DUSAGE_DYNAMIC) == 0) {
    return D3DERR_INVALIDCALL;
  }
  // An offset equal to the length is accepted and gives an empty range.
  if (size == 0) {
    size = length_ - offset;
  }
  // Added in 64 bits so that a large size cannot wrap past the check.
  if (uint64_t(offset) + size > length_) {
    return D3DERR_INVALIDCALL;
  }
  if (discard) {
    // The whole buffer is overwritten even when only a part is locked.
    std::memset(bytes_.get(), kDiscardedByte, length_);
  }
  locked_ = true;
  lastLockFlags_ = flags;
  *data = bytes_.get() + offset;
  return D3D_OK;
}

HRESULT Direct3DBuffer9::Unlock() {
  if (!locked_) {
    return D3DERR_INVALIDCALL;
  }
  locked_ = false;
  return D3D_OK;
}

}  // namespace d3d9
