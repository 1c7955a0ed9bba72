#include "platform/XDisplayProbe.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <sys/mman.h>
#include <vector>

namespace {

// Hosts without a window system pass handles of their own as the native
// display: none of them may be taken for an X connection, nor be read
// where it is not readable.
TEST(XDisplayProbeTest, HandlesThatAreNoXConnectionAreNotReadAsOne) {
  std::string name = "unchanged";
  EXPECT_FALSE(d3d9::XDisplayProbe::ConnectionName(0, &name));
  EXPECT_FALSE(d3d9::XDisplayProbe::ConnectionName(0xD15, &name));
  EXPECT_FALSE(d3d9::XDisplayProbe::ConnectionName(UINTPTR_MAX - 7, &name));
  const std::vector<uint64_t> ones(512, ~uint64_t{0});
  const std::vector<uint64_t> zeros(512, 0);
  EXPECT_FALSE(
      d3d9::XDisplayProbe::ConnectionName(reinterpret_cast<uintptr_t>(ones.data()), &name));
  EXPECT_FALSE(
      d3d9::XDisplayProbe::ConnectionName(reinterpret_cast<uintptr_t>(zeros.data()), &name));
  // Memory that is mapped but cannot be read.
  void* sealed = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(sealed, MAP_FAILED);
  EXPECT_FALSE(d3d9::XDisplayProbe::ConnectionName(reinterpret_cast<uintptr_t>(sealed), &name));
  munmap(sealed, 4096);
  EXPECT_EQ(name, "unchanged");
}

}  // namespace
