#pragma once

#include <cstddef>

// Asks for memory to be loaded into the caches without waiting for it. No
// byte is read, so any address will do, null included.
inline void PrefetchLine(const void* address)
{
    __builtin_prefetch(address);
}

// Every cache line of bytes bytes from address.
inline void PrefetchBytes(const void* address, std::size_t bytes)
{
    constexpr std::size_t kLine = 64;
    const char* first = static_cast<const char*>(address);
    for (std::size_t offset = 0; offset < bytes; offset += kLine)
        PrefetchLine(first + offset);
    if (bytes != 0)
        PrefetchLine(first + bytes - 1);
}
