// thread_local_exit MODULE [--leak]
//
// Loads the module and has the C library put its thread-local block 16 bytes
// past a page boundary, where the sanitizer runtime reads the heap's own
// chunk header as an old C library's block header and the leak checker at
// exit scans from an address near zero, unless the build's defaults keep it
// off dynamic thread-local blocks. Then ends; with --leak it first drops a
// block, which the leak checker must still report.
//
// Exit codes: 0 done, 1 the module or its block could not be placed, 2 bad
// arguments; the leak checker's own when it reports.

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
    // The module's block, as the C library asks the heap for it.
    constexpr std::size_t kBlockSize = 24;
    constexpr std::uintptr_t kPageSize = 4096;
    constexpr std::uintptr_t kMisreadOffset = 16;
    // A heap block of this size class lands on the misread offset once in
    // 256 at most.
    constexpr int kMaxTries = 4096;

    // Blocks passed over, kept reachable: none of them is a leak.
    void* passedOver[kMaxTries];
    void* dropped = nullptr;

    void* BlockAtMisreadOffset()
    {
        for (int index = 0; index < kMaxTries; ++index)
        {
            void* block = std::malloc(kBlockSize);
            if (reinterpret_cast<std::uintptr_t>(block) % kPageSize == kMisreadOffset)
                return block;
            passedOver[index] = block;
        }
        return nullptr;
    }
} // namespace

int main(int argc, char** argv)
{
    const bool leak = argc == 3 && std::strcmp(argv[2], "--leak") == 0;
    if (argc != 2 && !leak)
    {
        std::fprintf(stderr, "usage: thread_local_exit MODULE [--leak]\n");
        return 2;
    }
    void* module = dlopen(argv[1], RTLD_NOW);
    auto* touch = module ? reinterpret_cast<void* (*)()>(dlsym(module, "TouchThreadLocalBlock")) : nullptr;
    if (touch == nullptr)
    {
        std::fprintf(stderr, "thread_local_exit: %s\n", dlerror());
        return 1;
    }
    void* spot = BlockAtMisreadOffset();
    if (spot == nullptr)
    {
        std::fprintf(stderr, "thread_local_exit: no heap block at the misread offset\n");
        return 1;
    }
    std::free(spot);
    // The first use on this thread makes the C library allocate the block.
    void* block = touch();
    if (block != spot)
    {
        std::fprintf(stderr, "thread_local_exit: the module's block is at %p, not at %p\n", block, spot);
        return 1;
    }
    if (leak)
    {
        dropped = std::malloc(64);
        std::memset(dropped, 1, 64);
        dropped = nullptr;
    }
    std::printf("thread_local_exit: the module's block is at %p\n", block);
    return 0;
}
