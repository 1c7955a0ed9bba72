#pragma once

#include <cstddef>
#include <cstdint>

// Asset identifiers: the first 8 bytes of an MD5 digest read big-endian.
// They key every resource cache. All give kNoHashId for null or empty input.

constexpr std::uint64_t kNoHashId = ~std::uint64_t{0};

// Hashes the text with its terminating NUL.
std::uint64_t HashIdString(const char* text);
std::uint64_t HashIdBuffer(const void* data, std::size_t length);
// Case and slash style do not matter: see Md5::UpdatePath.
std::uint64_t HashIdPath(const char* path);
