/*
 * Builds 64-bit identifiers by running a text, buffer or path through a fresh Md5 object.
 */
#include "core/HashId.h"

#include "core/Md5.h"

#include <cstring>

std::uint64_t HashIdString(const char* text)
{
    if (!text || !*text)
        return kNoHashId;
    return HashIdBuffer(text, std::strlen(text) + 1);
}

std::uint64_t HashIdBuffer(const void* data, std::size_t length)
{
    if (!data || length == 0)
        return kNoHashId;
    Md5 digest;
    digest.Update(data, length);
    return digest.FinalId();
}

std::uint64_t HashIdPath(const char* path)
{
    if (!path || !*path)
        return kNoHashId;
    Md5 digest;
    // The NUL is hashed here too, so an already normalised path gets the same id as from
    // HashIdString.
    digest.UpdatePath(path);
    return digest.FinalId();
}
