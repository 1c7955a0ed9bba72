#include "dal/Device_OpenGL/DAL_GLSL_TextureObjects.h"

#include "dal/Device_OpenGL/DAL_GLSL_Texture2D.h"
#include "dal/Device_OpenGL/DAL_GLSL_TextureHandle.h"

DAL_GLSL_TextureObjects::DAL_GLSL_TextureObjects(CriticalSection& lock)
    : textures2D(lock), handles(lock), named2D(lock, DAL_GLSL_Texture2D::Destroy)
{
}

DAL_GLSL_TextureObjects::~DAL_GLSL_TextureObjects() = default;

void DAL_GLSL_TextureObjects::DestroyAll()
{
    named2D.DestroyAll();
    textures2D.DestroyAll(DAL_GLSL_Texture2D::Destroy);
    handles.DestroyAll(DAL_GLSL_TextureHandle::Destroy);
}

void DAL_GLSL_TextureObjects::ReloadAll()
{
    named2D.ReloadAll();
}

void DAL_GLSL_TextureObjects::Reload(std::uint64_t key)
{
    for (const std::uint64_t variant : {key & ~std::uint64_t{1}, key | 1})
        named2D.Reload(variant);
}

void DAL_GLSL_TextureObjects::Purge(std::uint32_t now, std::uint32_t age)
{
    named2D.Purge(now, age);
}
