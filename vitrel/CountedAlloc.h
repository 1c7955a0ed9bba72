#pragma once

#include <cstddef>
#include <cstdint>

namespace vitrel {

// The library's heap: each operation is counted and the usable size of
// live blocks is kept, for statistics only. Failures are logged with the
// requesting unit and line and yield null.
void* AllocCounted(size_t size, int line, const char* unit);
// The same, starting on a cache line: whole-line vector loads of pixel rows
// then never straddle two lines. Freed with FreeCounted.
void* AllocCountedLineAligned(size_t size, int line, const char* unit);
constexpr size_t kCacheLineBytes = 64;
void* ReallocCounted(void* block, size_t size, int line, const char* unit);
void FreeCounted(void* block);

uint32_t AllocationOperations();
int64_t BytesInUse();

// Base of the library's heap objects: their memory comes from the counted
// heap, and a failed allocation makes the new-expression yield null.
class CountedObject {
 public:
  static void* operator new(size_t size) noexcept;
  static void operator delete(void* block) noexcept;
};

}  // namespace vitrel
