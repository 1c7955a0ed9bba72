#pragma once

#include "platform/D3D11Resource.h"
#include "platform/D3D11View.h"

#include <cstdint>
#include <memory>
#include <mutex>

class DAL_DX11_Device;

// A texture's Direct3D resource and shader-resource view, which the loader
// thread replaces while the render thread binds them: each is handed out as
// a counted pointer taken under a lock of its own. The resource's bytes
// count in the device's texture memory for as long as it is held.
class DAL_DX11_TextureStorage
{
public:
    explicit DAL_DX11_TextureStorage(DAL_DX11_Device& device) : device_(device) {}
    ~DAL_DX11_TextureStorage() { Drop(); }
    DAL_DX11_TextureStorage(const DAL_DX11_TextureStorage&) = delete;
    DAL_DX11_TextureStorage& operator=(const DAL_DX11_TextureStorage&) = delete;

    // Holds both in place of what was held; the view may be null.
    void Hold(std::shared_ptr<d3d11::Resource> resource, std::shared_ptr<d3d11::ShaderResourceView> view);
    // Gives both back.
    void Drop();

    std::shared_ptr<d3d11::Resource> GetResource() const;
    std::shared_ptr<d3d11::ShaderResourceView> GetView() const;
    bool HasResource() const;
    bool HasView() const;

private:
    DAL_DX11_Device& device_;
    mutable std::mutex lock_;
    std::shared_ptr<d3d11::Resource> resource_;
    std::shared_ptr<d3d11::ShaderResourceView> view_;
    std::uint64_t countedBytes_ = 0;
};
