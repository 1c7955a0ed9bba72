#pragma once

#include <cstddef>
#include <cstdint>

// Cheap byte-mixing hashes for in-memory tables. Their values are part of the
// engine's behaviour (tables order by them), so they must never change.

// 0 for null; 0x0123456789ABCDEF for "".
std::uint64_t HashName64(const char* text);
// 0 for null or length 0.
std::uint64_t HashBytes64(const void* data, std::size_t length);
