#pragma once

#include <cstddef>
#include <cstdint>

namespace vitrel {

// The MD5 message digest (RFC 1321); the library only ever needs the first
// 8 bytes of a digest.
class Md5 {
 public:
  Md5();
  void Update(const void* data, size_t length);
  // The first 8 digest bytes; the object is spent afterwards.
  void Final8(uint8_t digest[8]);

 private:
  void Transform(const uint8_t block[64]);

  uint32_t state_[4];
  uint64_t bitCount_ = 0;
  uint8_t buffer_[64] = {};
};

// The first 8 digest bytes read little-endian; all bits set for no data.
uint64_t MD5Key64(const void* data, size_t length);

}  // namespace vitrel
