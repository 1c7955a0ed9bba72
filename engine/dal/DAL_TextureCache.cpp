/*
 * Builds the cache key by replacing bit 0 of the path's hash with the mipmap choice: 0x1235
 * becomes 0x1234 without mipmaps and stays 0x1235 with them.
 */
#include "dal/DAL_TextureCache.h"

#include "core/HashId.h"

std::uint64_t DAL_TextureKey(const char* name, bool mipmaps)
{
    return (HashIdPath(name) & ~std::uint64_t{1}) | (mipmaps ? 1u : 0u);
}
