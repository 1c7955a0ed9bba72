#pragma once

#include "core/CriticalSection.h"
#include "dal/DAL_DeviceCommon.h"
#include "dal/DAL_EmptyOut.h"
#include "dal/DAL_ObjectList.h"
#include "dal/DAL_TextureCache.h"
#include "dal/DAL_TextureHandles.h"

#include <cstdint>

// The textures both device kinds keep alike: those made from descriptions
// listed, and those loaded by name cached, revived, reloaded and purged.
// Device is the back end, whose texture classes take it with a name's key;
// Objects its DAL_TextureObjects.
template <typename Device, typename Objects>
class DAL_DeviceTextures : public DAL_DeviceCommon
{
public:
    Out<DAL_Texture1D> LoadTexture1D(Out<DAL_Texture1D> out, const char* name, bool async) final
    {
        return LoadNamedTexture(out, textureObjects_.named1D, name, false, async);
    }
    Out<DAL_Texture2D> LoadTexture2D(Out<DAL_Texture2D> out, const char* name, bool mipmaps, bool async) final
    {
        return LoadNamedTexture(out, textureObjects_.named2D, name, mipmaps, async);
    }
    Out<DAL_TextureCUBE> LoadTextureCUBE(Out<DAL_TextureCUBE> out, const char* name, bool mipmaps, bool async) final
    {
        return LoadNamedTexture(out, textureObjects_.namedCUBE, name, mipmaps, async);
    }
    Out<DAL_Texture3D> LoadTexture3D(Out<DAL_Texture3D> out, const char* name, bool mipmaps, bool async) final
    {
        return LoadNamedTexture(out, textureObjects_.named3D, name, mipmaps, async);
    }
    void PurgeUnused(std::uint32_t milliseconds) final
    {
        CriticalSectionGuard guard(lock_);
        textureObjects_.Purge(StampNow(), milliseconds);
    }
    void ReloadTextures() final
    {
        PurgeUnused(0);
        CriticalSectionGuard guard(lock_);
        StampNow();
        textureObjects_.ReloadAll();
    }
    void ReloadTexture(const char* name) final
    {
        PurgeUnused(0);
        CriticalSectionGuard guard(lock_);
        StampNow();
        textureObjects_.Reload(DAL_TextureKey(name != nullptr ? name : "", false));
    }

    // The back end keeps the handles where its teardown needs them.
    Out<DAL_TextureHandle> CreateTextureHandle(Out<DAL_TextureHandle> out, std::uint32_t width, std::uint32_t height,
                                               const void* pixels) final
    {
        return Handles().Create(out, width, height, pixels);
    }
    Out<DAL_TextureHandle> CreateTextureHandleFromStream(Out<DAL_TextureHandle> out, Stream* stream) final
    {
        return Handles().CreateFromStream(out, stream);
    }
    Out<DAL_TextureHandle> GetTextureHandle(Out<DAL_TextureHandle> out, const char* name, bool async) final
    {
        return Handles().Get(out, name, async);
    }

    // Textures made by this device, and the named ones' caches.
    Objects& GetTextureObjects() { return textureObjects_; }

protected:
    using DAL_DeviceCommon::DAL_DeviceCommon;

    // Lists a texture made from a description; one without storage is
    // released again, which takes it off the list.
    template <typename Interface, typename Texture>
    static Out<Interface> AddMadeTexture(Out<Interface> out, Texture* texture, DAL_ObjectList<Texture>& list)
    {
        list.Add(texture);
        if (!texture->HasStorage())
        {
            texture->Release();
            return DAL_EmptyOut(out);
        }
        out->Reset(texture);
        return out;
    }

    Objects textureObjects_{lock_};

private:
    DAL_TextureHandles& Handles() { return static_cast<Device&>(*this).GetTextureHandles(); }

    // The named texture of a cache under the key of name and mipmaps,
    // revived or made (and then loaded, now or on the loader thread).
    template <typename Texture, typename Interface>
    Out<Interface> LoadNamedTexture(Out<Interface> out, DAL_TextureCache<Texture>& cache, const char* name,
                                    bool mipmaps, bool async)
    {
        if (name == nullptr)
            return DAL_EmptyOut(out);
        RefHolder<Texture> texture = cache.Acquire(
            name, mipmaps, async, [&] { StampNow(); },
            [&](std::uint64_t key) { return new Texture(static_cast<Device&>(*this), name, key, mipmaps); });
        out->Reset(texture.Detach());
        return out;
    }
};
