/*
 * Makes texture handles from pixels, a stream or a file name and hands them back through the
 * caller's holder. The list is searched and extended under the device lock. Loading from a stream
 * or file starts after that lock is dropped, so a slow read does not hold up other users of the
 * device.
 */
#include "dal/DAL_TextureHandles.h"

#include "core/CriticalSection.h"
#include "core/HashId.h"

DAL_TextureHandles::Out DAL_TextureHandles::Create(Out out, std::uint32_t width, std::uint32_t height,
                                                   const void* pixels)
{
    CriticalSectionGuard guard(lock_);
    auto* handle = new DAL_PixelTextureHandle(list_, width, height, pixels);
    list_.Add(handle);
    out->Reset(handle);
    return out;
}

DAL_TextureHandles::Out DAL_TextureHandles::CreateFromStream(Out out, Stream* stream)
{
    if (stream == nullptr)
    {
        out->Release();
        return out;
    }
    DAL_PixelTextureHandle* handle = nullptr;
    {
        CriticalSectionGuard guard(lock_);
        handle = new DAL_PixelTextureHandle(list_, 0, 0, nullptr);
        list_.Add(handle);
    }
    handle->LoadFromStream(*stream);
    out->Reset(handle);
    return out;
}

DAL_TextureHandles::Out DAL_TextureHandles::Get(Out out, const char* name, bool async)
{
    if (name == nullptr || name[0] == '\0')
    {
        out->Release();
        return out;
    }
    DAL_PixelTextureHandle* made = nullptr;
    {
        CriticalSectionGuard guard(lock_);
        // Search and Add share one lock scope, so two threads asking for the same new name cannot
        // both miss it and list it twice.
        RefHolder<DAL_PixelTextureHandle> shared = list_.FindByKey(HashIdPath(name));
        if (shared)
        {
            out->Reset(shared.Detach());
            return out;
        }
        made = new DAL_PixelTextureHandle(list_, name);
        list_.Add(made);
    }
    // The handle is already listed here, so another thread may be given it before its pixels are
    // loaded.
    if (async)
        made->LoadAsync();
    else
        made->LoadNow();
    out->Reset(made);
    return out;
}
