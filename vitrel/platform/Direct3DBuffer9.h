#pragma once

#include "platform/D3D9Types.h"
#include "platform/Unknown.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace d3d9 {

class Direct3DDevice9;

// Vertex or index data in real memory. A buffer holds a reference on its
// device; a default-pool one also counts as a resource that must be gone
// before the device can be reset. A fresh buffer reads as zeros, from
// memory the system gives cleared: none of it is touched until written.
class Direct3DBuffer9 : public Unknown {
 public:
  uint32_t Length() const { return length_; }
  // False when the memory could not be had; such a buffer is never handed
  // out.
  bool HasMemory() const { return bytes_ != nullptr; }
  uint32_t Usage() const { return usage_; }
  D3DPOOL Pool() const { return pool_; }

  // size 0 locks from offset to the end; a range beyond the end, a second
  // lock, D3DLOCK_DISCARD on a buffer without D3DUSAGE_DYNAMIC or a
  // read-only lock of a write-only buffer is D3DERR_INVALIDCALL. A discard
  // gives the whole buffer fresh memory: the old contents are gone.
  HRESULT Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags);
  HRESULT Unlock();
  bool IsLocked() const { return locked_; }
  // The flags of the last accepted lock, for tests.
  uint32_t LastLockFlags() const { return lastLockFlags_; }
  // The bytes as the device would read them.
  const uint8_t* Contents() const { return bytes_.get(); }

  // The byte a discarding lock leaves in the fresh memory.
  static constexpr uint8_t kDiscardedByte = 0xDD;

 protected:
  Direct3DBuffer9(Direct3DDevice9* device, uint32_t length, uint32_t usage, D3DPOOL pool);
  ~Direct3DBuffer9() override;

 private:
  Direct3DDevice9* device_;
  uint32_t usage_;
  D3DPOOL pool_;
  bool locked_ = false;
  uint32_t lastLockFlags_ = 0;
  struct FreeBytes {
    void operator()(uint8_t* bytes) const { std::free(bytes); }
  };
  uint32_t length_;
  std::unique_ptr<uint8_t[], FreeBytes> bytes_;
};

class Direct3DVertexBuffer9 : public Direct3DBuffer9 {
 public:
  Direct3DVertexBuffer9(Direct3DDevice9* device, uint32_t length, uint32_t usage, uint32_t fvf,
                        D3DPOOL pool)
      : Direct3DBuffer9(device, length, usage, pool), fvf_(fvf) {}

  uint32_t Fvf() const { return fvf_; }

 private:
  uint32_t fvf_;
};

class Direct3DIndexBuffer9 : public Direct3DBuffer9 {
 public:
  Direct3DIndexBuffer9(Direct3DDevice9* device, uint32_t length, uint32_t usage,
                       D3DFORMAT format, D3DPOOL pool)
      : Direct3DBuffer9(device, length, usage, pool), format_(format) {}

  D3DFORMAT Format() const { return format_; }

 private:
  D3DFORMAT format_;
};

}  // namespace d3d9
