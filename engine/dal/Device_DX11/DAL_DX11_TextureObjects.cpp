/*
 * Gives the 2D texture collections their lock and destroy function, and passes teardown, reloading
 * and purging on to them. Teardown handles the named textures first.
 */
#include "dal/Device_DX11/DAL_DX11_TextureObjects.h"

#include "dal/Device_DX11/DAL_DX11_Texture2D.h"

DAL_DX11_TextureObjects::DAL_DX11_TextureObjects(CriticalSection& lock)
    : textures2D(lock), named2D(lock, DAL_DX11_Texture2D::Destroy)
{
}

DAL_DX11_TextureObjects::~DAL_DX11_TextureObjects() = default;

void DAL_DX11_TextureObjects::DestroyAll()
{
    named2D.DestroyAll();
    textures2D.DestroyAll(DAL_DX11_Texture2D::Destroy);
}

void DAL_DX11_TextureObjects::ReloadAll()
{
    named2D.ReloadAll();
}

void DAL_DX11_TextureObjects::Reload(std::uint64_t key)
{
    // Reloads both keys that differ only in bit 0: key 6 and key 7 each reload 6, then 7.
    for (const std::uint64_t variant : {key & ~std::uint64_t{1}, key | 1})
        named2D.Reload(variant);
}

void DAL_DX11_TextureObjects::Purge(std::uint32_t now, std::uint32_t age)
{
    named2D.Purge(now, age);
}
