/*
 * Checks the 64-bit key that MD5Key64 takes from a digest, in one call and through the piecewise
 * Md5 class. LittleEndian builds the expected number from published digest bytes, so the
 * expectations do not depend on the host's byte order.
 */
#include "Md5.h"

#include <gtest/gtest.h>

#include <string>

namespace {

uint64_t LittleEndian(const uint8_t bytes[8]) {
  uint64_t value = 0;
  for (int i = 7; i >= 0; --i) {
    // Starting at byte 7 leaves byte 0 in the lowest bits.
    value = value << 8 | bytes[i];
  }
  return value;
}

TEST(Md5Test, KeyIsTheFirstEightDigestBytesLittleEndian) {
  // RFC 1321: MD5("abc") = 900150983cd24fb0 d6963f7d28e17f72.
  const uint8_t abc[8] = {0x90, 0x01, 0x50, 0x98, 0x3c, 0xd2, 0x4f, 0xb0};
  EXPECT_EQ(vitrel::MD5Key64("abc", 3), LittleEndian(abc));
  EXPECT_EQ(vitrel::MD5Key64("abc", 3), 0xb04fd23c98500190ull);
}

TEST(Md5Test, NoDataHasAllBitsSet) {
  EXPECT_EQ(vitrel::MD5Key64(nullptr, 5), ~uint64_t{0});
  EXPECT_EQ(vitrel::MD5Key64("abc", 0), ~uint64_t{0});
}

TEST(Md5Test, DigestsAcrossBlockBoundariesInPieces) {
  // RFC 1321 suite: the 80 digits "1234567890" x 8 give 57edf4a22be3c955...
  std::string digits;
  for (int i = 0; i < 8; ++i) {
    digits += "1234567890";
  }
  const uint8_t expected[8] = {0x57, 0xed, 0xf4, 0xa2, 0x2b, 0xe3, 0xc9, 0x55};
  vitrel::Md5 pieces;
  pieces.Update(digits.data(), 7);
  // MD5 works in 64-byte blocks: 7 bytes wait, these 60 make 67 and cross the boundary, and 13
  // more make 80.
  pieces.Update(digits.data() + 7, 60);
  pieces.Update(digits.data() + 67, digits.size() - 67);
  uint8_t digest[8];
  pieces.Final8(digest);
  EXPECT_EQ(LittleEndian(digest), LittleEndian(expected));
  EXPECT_EQ(vitrel::MD5Key64(digits.data(), digits.size()), LittleEndian(expected));
}

}  // namespace
