#pragma once

#include "core/CriticalSection.h"
#include "dal/DAL_ObjectList.h"
#include "dal/DAL_TextureCache.h"

#include <cstdint>

// A device's textures of the four kinds: one list per kind of the textures
// made from descriptions, and one cache per kind of those loaded by name.
// All under the device lock. Each texture class offers a static Destroy.
template <typename Texture1D, typename Texture2D, typename Texture3D, typename TextureCUBE>
class DAL_TextureObjects
{
public:
    explicit DAL_TextureObjects(CriticalSection& lock)
        : textures1D(lock), textures2D(lock), texturesCUBE(lock), textures3D(lock),
          named1D(lock, Texture1D::Destroy), named2D(lock, Texture2D::Destroy),
          namedCUBE(lock, TextureCUBE::Destroy), named3D(lock, Texture3D::Destroy)
    {
    }

    // Destroys every cached and listed texture, whatever references
    // remain; for the device's teardown.
    void DestroyAll()
    {
        named1D.DestroyAll();
        named2D.DestroyAll();
        named3D.DestroyAll();
        namedCUBE.DestroyAll();
        textures1D.DestroyAll(Texture1D::Destroy);
        textures2D.DestroyAll(Texture2D::Destroy);
        textures3D.DestroyAll(Texture3D::Destroy);
        texturesCUBE.DestroyAll(TextureCUBE::Destroy);
    }

    // Every live named texture of the four kinds reloads its file.
    void ReloadAll()
    {
        named1D.ReloadAll();
        named2D.ReloadAll();
        named3D.ReloadAll();
        namedCUBE.ReloadAll();
    }

    // Reloads the live named textures of every kind under the key, with
    // and without mipmaps.
    void Reload(std::uint64_t key)
    {
        for (const std::uint64_t variant : {key & ~std::uint64_t{1}, key | 1})
        {
            named1D.Reload(variant);
            named2D.Reload(variant);
            named3D.Reload(variant);
            namedCUBE.Reload(variant);
        }
    }

    void Purge(std::uint32_t now, std::uint32_t age)
    {
        named1D.Purge(now, age);
        named2D.Purge(now, age);
        named3D.Purge(now, age);
        namedCUBE.Purge(now, age);
    }

    DAL_ObjectList<Texture1D> textures1D;
    DAL_ObjectList<Texture2D> textures2D;
    DAL_ObjectList<TextureCUBE> texturesCUBE;
    DAL_ObjectList<Texture3D> textures3D;
    DAL_TextureCache<Texture1D> named1D;
    DAL_TextureCache<Texture2D> named2D;
    DAL_TextureCache<TextureCUBE> namedCUBE;
    DAL_TextureCache<Texture3D> named3D;
};
