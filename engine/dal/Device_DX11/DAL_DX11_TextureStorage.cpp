/*
 * Swaps a texture's resource and view as a pair under one mutex and keeps the device's texture
 * memory count in step. Dropping is a swap to nothing, so it returns the counted bytes too. Two
 * separate getter calls may straddle a swap and so yield a resource and a view that don't belong
 * together.
 */
#include "dal/Device_DX11/DAL_DX11_TextureStorage.h"

#include "dal/Device_DX11/DAL_DX11_Device.h"
#include "dal/Device_DX11/DAL_DX11_MemorySize.h"

void DAL_DX11_TextureStorage::Hold(std::shared_ptr<d3d11::Resource> resource,
                                   std::shared_ptr<d3d11::ShaderResourceView> view)
{
    const std::uint64_t bytes = resource != nullptr ? DAL_DX11_MemorySize(*resource) : 0;
    std::uint64_t released = 0;
    {
        std::lock_guard<std::mutex> guard(lock_);
        released = countedBytes_;
        resource_ = std::move(resource);
        view_ = std::move(view);
        countedBytes_ = bytes;
    }
    // Reports only the difference, signed, so a smaller replacement lowers the total: 1024 bytes
    // in place of 4096 adds -3072.
    device_.AddTextureMemory(static_cast<std::int64_t>(bytes) - static_cast<std::int64_t>(released));
}

void DAL_DX11_TextureStorage::Drop()
{
    Hold(nullptr, nullptr);
}

std::shared_ptr<d3d11::Resource> DAL_DX11_TextureStorage::GetResource() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return resource_;
}

std::shared_ptr<d3d11::ShaderResourceView> DAL_DX11_TextureStorage::GetView() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return view_;
}

bool DAL_DX11_TextureStorage::HasResource() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return resource_ != nullptr;
}

bool DAL_DX11_TextureStorage::HasView() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return view_ != nullptr;
}
