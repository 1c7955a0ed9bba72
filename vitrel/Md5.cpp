/*
 * Computes MD5 digests incrementally and cuts them to a 64-bit key. Update gathers input into
 * 64-byte blocks and runs Transform on each full one; Final8 pads through the same path and reads
 * out the state. The byte count is not stored separately but derived from the bit count, so both
 * stay in step across calls of any length.
 */
#include "Md5.h"

#include <cstring>

namespace vitrel {
namespace {

constexpr uint32_t kSines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613,
    0xfd469501, 0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193,
    0xa679438e, 0x49b40821, 0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d,
    0x02441453, 0xd8a1e681, 0xe7d3fbc8, 0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed,
    0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a, 0xfffa3942, 0x8771f681, 0x6d9d6122,
    0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70, 0x289b7ec6, 0xeaa127fa,
    0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665, 0xf4292244,
    0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb,
    0xeb86d391};

constexpr uint32_t kShifts[64] = {7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22,
                                  5,  9,  14, 20, 5,  9,  14, 20, 5,  9,  14, 20, 5,  9,  14, 20,
                                  4,  11, 16, 23, 4,  11, 16, 23, 4,  11, 16, 23, 4,  11, 16, 23,
                                  6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21};

// count must lie between 1 and 31, as a shift by 32 would be undefined; the table's values run
// from 4 to 23.
uint32_t RotateLeft(uint32_t value, uint32_t count) {
  return value << count | value >> (32 - count);
}

}  // namespace

Md5::Md5() : state_{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476} {}

void Md5::Update(const void* data, size_t length) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  size_t used = size_t(bitCount_ / 8 % 64);
  bitCount_ += uint64_t(length) * 8;
  while (length > 0) {
    const size_t take = length < 64 - used ? length : 64 - used;
    std::memcpy(buffer_ + used, bytes, take);
    used += take;
    bytes += take;
    length -= take;
    if (used == 64) {
      Transform(buffer_);
      used = 0;
    }
  }
}

void Md5::Final8(uint8_t digest[8]) {
  // Taken before padding, because Update also counts the padding bytes.
  const uint64_t bits = bitCount_;
  static const uint8_t kPadding[64] = {0x80};
  const size_t used = size_t(bits / 8 % 64);
  // Pads to 56 bytes modulo 64, leaving room for the 8 length bytes that complete the last block.
  // With 3 bytes used it adds 53; with 60 used it adds 60 and runs into another block.
  Update(kPadding, used < 56 ? 56 - used : 120 - used);
  uint8_t length[8];
  for (int i = 0; i < 8; ++i) {
    length[i] = uint8_t(bits >> (8 * i));
  }
  Update(length, 8);
  for (int i = 0; i < 8; ++i) {
    digest[i] = uint8_t(state_[i / 4] >> (8 * (i % 4)));
  }
}

void Md5::Transform(const uint8_t block[64]) {
  uint32_t words[16];
  for (int i = 0; i < 16; ++i) {
    // Assembled byte by byte as little-endian, so the result does not depend on the host's byte
    // order or the block's alignment.
    words[i] = uint32_t(block[i * 4]) | uint32_t(block[i * 4 + 1]) << 8 |
               uint32_t(block[i * 4 + 2]) << 16 | uint32_t(block[i * 4 + 3]) << 24;
  }
  uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
  for (uint32_t i = 0; i < 64; ++i) {
    uint32_t mixed;
    uint32_t word;
    if (i < 16) {
      mixed = (b & c) | (~b & d);
      word = i;
    } else if (i < 32) {
      mixed = (d & b) | (~d & c);
      word = (5 * i + 1) % 16;
    } else if (i < 48) {
      mixed = b ^ c ^ d;
      word = (3 * i + 5) % 16;
    } else {
      mixed = c ^ (b | ~d);
      word = (7 * i) % 16;
    }
    // The old d is saved because it becomes the new a, yet a is still needed in the sum for b.
    const uint32_t next = d;
    d = c;
    c = b;
    b = b + RotateLeft(a + mixed + kSines[i] + words[word], kShifts[i]);
    a = next;
  }
  state_[0] += a;
  state_[1] += b;
  state_[2] += c;
  state_[3] += d;
}

uint64_t MD5Key64(const void* data, size_t length) {
  if (data == nullptr || length == 0) {
    // Empty input gets this marker instead of the real MD5 of an empty message.
    return ~uint64_t{0};
  }
  Md5 digest;
  digest.Update(data, length);
  uint8_t first[8];
  digest.Final8(first);
  uint64_t key = 0;
  // Runs from the last byte down so that first[0] ends up lowest: bytes 01 to 08 give
  // 0x0807060504030201.
  for (int i = 7; i >= 0; --i) {
    key = key << 8 | first[i];
  }
  return key;
}

}  // namespace vitrel
