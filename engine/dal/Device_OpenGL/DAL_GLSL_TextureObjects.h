#pragma once

#include "dal/DAL_ObjectList.h"
#include "dal/DAL_TextureCache.h"

class CriticalSection;
class DAL_GLSL_Texture1D;
class DAL_GLSL_Texture2D;
class DAL_GLSL_Texture3D;
class DAL_GLSL_TextureCUBE;
class DAL_GLSL_TextureHandle;

// A device's textures and texture handles: one list per kind of the
// textures made from descriptions, the named textures' caches, and the
// handles. All under the device lock.
class DAL_GLSL_TextureObjects
{
public:
    explicit DAL_GLSL_TextureObjects(CriticalSection& lock);
    ~DAL_GLSL_TextureObjects();

    // Destroys every cached texture, listed texture and handle, whatever
    // references remain; for the device's teardown, with a context current.
    void DestroyAll();
    // Every live named texture of the four kinds reloads its file.
    void ReloadAll();
    // Reloads the live named textures of every kind under the key.
    void Reload(std::uint64_t key);
    void Purge(std::uint32_t now, std::uint32_t age);

    DAL_ObjectList<DAL_GLSL_Texture1D> textures1D;
    DAL_ObjectList<DAL_GLSL_Texture2D> textures2D;
    DAL_ObjectList<DAL_GLSL_TextureCUBE> texturesCUBE;
    DAL_ObjectList<DAL_GLSL_Texture3D> textures3D;
    DAL_ObjectList<DAL_GLSL_TextureHandle> handles;
    DAL_TextureCache<DAL_GLSL_Texture1D> named1D;
    DAL_TextureCache<DAL_GLSL_Texture2D> named2D;
    DAL_TextureCache<DAL_GLSL_TextureCUBE> namedCUBE;
    DAL_TextureCache<DAL_GLSL_Texture3D> named3D;
};
