#pragma once

#include <cstdint>

// The resource kinds, each with the four-character kind code its documents
// carry in their header ("----" where no document uses it) and its name.
constexpr std::uint32_t kResourceKindCount = 47;

// Null for an index outside 0 .. kResourceKindCount - 1.
const char* ResourceKindCode(std::uint32_t index);
const char* ResourceKindName(std::uint32_t index);
// The first kind with exactly that name (case-sensitive); 0 ("RT_UNKNOWN")
// for null or an unknown name.
std::uint32_t FindResourceKind(const char* name);
