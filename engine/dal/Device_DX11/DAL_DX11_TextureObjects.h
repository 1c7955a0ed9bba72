#pragma once

#include "core/CriticalSection.h"
#include "dal/DAL_ObjectList.h"
#include "dal/DAL_TextureCache.h"

#include <cstdint>

class DAL_DX11_Texture2D;

// The device's 2D textures: those made from descriptions in a list, those
// loaded by name in a cache. All under the device lock.
class DAL_DX11_TextureObjects
{
public:
    explicit DAL_DX11_TextureObjects(CriticalSection& lock);
    ~DAL_DX11_TextureObjects();

    // Destroys every texture, whatever references remain; for the device's
    // teardown.
    void DestroyAll();
    void ReloadAll();
    // Reloads the live named textures under the key, with and without
    // mipmaps.
    void Reload(std::uint64_t key);
    void Purge(std::uint32_t now, std::uint32_t age);

    DAL_ObjectList<DAL_DX11_Texture2D> textures2D;
    DAL_TextureCache<DAL_DX11_Texture2D> named2D;
};
