#include "GlibcHeap.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace
{
    using MallocFunction = void* (*)(std::size_t);
    using FreeFunction = void (*)(void*);

    // A lookup through libc's own handle finds its definitions, not the ones
    // that interpose them in the global scope.
    void* LibcSymbol(const char* name)
    {
        void* libc = dlopen("libc.so.6", RTLD_NOW | RTLD_NOLOAD);
        void* symbol = libc != nullptr ? dlsym(libc, name) : nullptr;
        if (symbol == nullptr)
        {
            std::fprintf(stderr, "glibc's %s not found\n", name);
            std::abort();
        }
        return symbol;
    }

    const auto s_malloc = reinterpret_cast<MallocFunction>(LibcSymbol("malloc"));
    const auto s_free = reinterpret_cast<FreeFunction>(LibcSymbol("free"));
}

namespace GlibcHeap
{
    void* Malloc(std::size_t size)
    {
        return s_malloc(size);
    }

    void Free(void* block)
    {
        s_free(block);
    }
}
