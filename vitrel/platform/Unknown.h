#pragma once

#include <atomic>
#include <cstdint>

namespace d3d9 {

// Reference counting in the manner of the Direct3D interfaces: a new
// object holds one reference for its creator; the last Release deletes it.
class Unknown {
 public:
  Unknown(const Unknown&) = delete;
  Unknown& operator=(const Unknown&) = delete;

  uint32_t AddRef() { return ++references_; }
  uint32_t Release() {
    const uint32_t left = --references_;
    if (left == 0) {
      delete this;
    }
    return left;
  }
  uint32_t References() const { return references_; }

 protected:
  Unknown() = default;
  virtual ~Unknown() = default;

 private:
  std::atomic<uint32_t> references_{1};
};

}  // namespace d3d9
