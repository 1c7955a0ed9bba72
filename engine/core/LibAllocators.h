#pragma once

#include <cstddef>

// Allocation entry points handed to third-party libraries so that their
// memory is served and counted by the engine heap. The line and file tags of
// the tagged forms are what the libraries' allocation macros pass; they are
// ignored.
extern "C"
{
    void* LibMalloc(std::size_t size);
    void* LibCalloc(std::size_t count, std::size_t size);
    void LibFree(void* block);
    void* LibRealloc(void* block, std::size_t size);
    void* LibMallocTagged(std::size_t size, int line, const char* file);
    void* LibCallocTagged(std::size_t size, int line, const char* file);
    void* LibReallocTagged(void* block, std::size_t size, int line, const char* file);
    void* LibReallocSized(void* block, std::size_t oldSize, std::size_t newSize);
    void* LibMallocOpaque(void* user, std::size_t size, int line, const char* file);
    void LibFreeTagged(void* block, int line, const char* file);
    // Null gives a block holding "".
    char* LibStrdup(const char* text);
}
