/*
 * Wraps the C heap with two process-wide atomic counters, one for operations and one for bytes
 * held. Both allocation routes end in CountNewBlock, while resizing and freeing adjust the
 * counters themselves. CountedObject sends new and delete through the same routes.
 */
#include "CountedAlloc.h"

#include "FailureSite.h"
#include "Log.h"

#include <atomic>
#include <cstdlib>
#include <malloc.h>

namespace vitrel {
namespace {

constexpr const char* kCountedAllocUnit = "Misc";

std::atomic<uint32_t> operations{0};
std::atomic<int64_t> bytesInUse{0};

// Counts a block just taken from the heap, or logs the failure.
void* CountNewBlock(void* block, size_t size, int line, const char* unit) {
  // Counted before the null test, so a failed request is an operation too.
  ++operations;
  if (block == nullptr) {
    SetFailureSite(kCountedAllocUnit, __LINE__);
    LogGLESError("Failed alloc [%zu] at [%s:%i] !", size, unit, line);
    return nullptr;
  }
  // The usable size, not the requested one: FreeCounted can ask the heap for the same figure
  // again, so no size is stored.
  bytesInUse += int64_t(malloc_usable_size(block));
  return block;
}

}  // namespace

void* AllocCounted(size_t size, int line, const char* unit) {
  return CountNewBlock(std::malloc(size), size, line, unit);
}

void* AllocCountedLineAligned(size_t size, int line, const char* unit) {
  void* block = nullptr;
  if (posix_memalign(&block, kCacheLineBytes, size) != 0) {
    // posix_memalign need not set the pointer on failure.
    block = nullptr;
  }
  return CountNewBlock(block, size, line, unit);
}

void* ReallocCounted(void* block, size_t size, int line, const char* unit) {
  ++operations;
  // Read before realloc, which may free the old block.
  const int64_t oldSize = block != nullptr ? int64_t(malloc_usable_size(block)) : 0;
  void* resized = std::realloc(block, size);
  if (resized == nullptr) {
    SetFailureSite(kCountedAllocUnit, __LINE__);
    LogGLESError("Failed realloc [%zu] at [%s:%i] !", size, unit, line);
    return nullptr;
  }
  bytesInUse += int64_t(malloc_usable_size(resized)) - oldSize;
  return resized;
}

void FreeCounted(void* block) {
  ++operations;
  bytesInUse -= int64_t(malloc_usable_size(block));
  std::free(block);
}

uint32_t AllocationOperations() { return operations; }

int64_t BytesInUse() { return bytesInUse; }

void* CountedObject::operator new(size_t size) noexcept {
  return AllocCounted(size, __LINE__, kCountedAllocUnit);
}

void CountedObject::operator delete(void* block) noexcept {
  if (block != nullptr) {
    FreeCounted(block);
  }
}

}  // namespace vitrel
