#include "dal/Device_OpenGL/DAL_GLSL_TextureObjects.h"

#include "dal/Device_OpenGL/DAL_GLSL_Texture1D.h"
#include "dal/Device_OpenGL/DAL_GLSL_Texture2D.h"
#include "dal/Device_OpenGL/DAL_GLSL_Texture3D.h"
#include "dal/Device_OpenGL/DAL_GLSL_TextureCUBE.h"
#include "dal/Device_OpenGL/DAL_GLSL_TextureHandle.h"

DAL_GLSL_TextureObjects::DAL_GLSL_TextureObjects(CriticalSection& lock)
    : textures1D(lock), textures2D(lock), texturesCUBE(lock), textures3D(lock), handles(lock),
      named1D(lock, DAL_GLSL_Texture1D::Destroy), named2D(lock, DAL_GLSL_Texture2D::Destroy),
      namedCUBE(lock, DAL_GLSL_TextureCUBE::Destroy), named3D(lock, DAL_GLSL_Texture3D::Destroy)
{
}

DAL_GLSL_TextureObjects::~DAL_GLSL_TextureObjects() = default;

void DAL_GLSL_TextureObjects::DestroyAll()
{
    named1D.DestroyAll();
    named2D.DestroyAll();
    named3D.DestroyAll();
    namedCUBE.DestroyAll();
    textures1D.DestroyAll(DAL_GLSL_Texture1D::Destroy);
    textures2D.DestroyAll(DAL_GLSL_Texture2D::Destroy);
    textures3D.DestroyAll(DAL_GLSL_Texture3D::Destroy);
    texturesCUBE.DestroyAll(DAL_GLSL_TextureCUBE::Destroy);
    handles.DestroyAll(DAL_GLSL_TextureHandle::Destroy);
}

void DAL_GLSL_TextureObjects::ReloadAll()
{
    named1D.ReloadAll();
    named2D.ReloadAll();
    named3D.ReloadAll();
    namedCUBE.ReloadAll();
}

void DAL_GLSL_TextureObjects::Reload(std::uint64_t key)
{
    for (const std::uint64_t variant : {key & ~std::uint64_t{1}, key | 1})
    {
        named1D.Reload(variant);
        named2D.Reload(variant);
        named3D.Reload(variant);
        namedCUBE.Reload(variant);
    }
}

void DAL_GLSL_TextureObjects::Purge(std::uint32_t now, std::uint32_t age)
{
    named1D.Purge(now, age);
    named2D.Purge(now, age);
    named3D.Purge(now, age);
    namedCUBE.Purge(now, age);
}
