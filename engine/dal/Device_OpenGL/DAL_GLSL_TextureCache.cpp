/*
 * Builds texture keys from a path hash whose lowest bit is replaced by the mipmap flag, so one
 * file has separate keys with and without mipmaps.
 */
#include "dal/Device_OpenGL/DAL_GLSL_TextureCache.h"

#include "core/HashId.h"

std::uint64_t DAL_GLSL_TextureKey(const char* name, bool mipmaps)
{
    return (HashIdPath(name) & ~std::uint64_t{1}) | (mipmaps ? 1u : 0u);
}
