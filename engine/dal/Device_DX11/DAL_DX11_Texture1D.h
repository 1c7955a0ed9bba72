#pragma once

#include "dal/DAL_Texture1D.h"
#include "dal/Device_DX11/DAL_DX11_TextureBase.h"

// A Direct3D 11 1D texture of one mip, dynamic or default; loaded by name
// from a picture one texel high.
class DAL_DX11_Texture1D : public DAL_DX11_TextureBase<DAL_Texture1D>
{
public:
    DAL_DX11_Texture1D(DAL_DX11_Device& device, std::uint32_t width, DAL_FormatWord format, bool dynamic);
    // 1D textures take no mipmaps: the key's bit 0 is 0.
    DAL_DX11_Texture1D(DAL_DX11_Device& device, const char* name, std::uint64_t key, bool mipmaps);

    static void Destroy(DAL_DX11_Texture1D* texture) { DeleteObject(texture); }

    std::uint32_t GetImageWidth() const override { return GetWidth(); }
    void* Lock(std::uint32_t flags) override { return LockSubresource(flags, 0, 0, nullptr, nullptr); }
    void Unlock() override { UnlockSubresource(0, 0); }
    bool Upload(const void* data, DAL_FormatWord format, std::uint32_t pitch) override
    {
        return UploadLevel(0, 0, data, format, pitch, 0);
    }
    RefHolder<DAL_Texture1D>* GetReplacement(RefHolder<DAL_Texture1D>* out) override;

    // The texels of mip 0.
    bool ReadData(void* destination) { return ReadLevel(destination, 0, 0, 0, 0); }

protected:
    ~DAL_DX11_Texture1D() override;

    std::uint32_t ViewDimension() const override { return d3d11::kSrvDimensionTexture1D; }
    std::shared_ptr<d3d11::Resource> CreateFallback(d3d11::Device& device) const override;
    std::shared_ptr<d3d11::Resource> CreateReadCopy(d3d11::Device& device, const d3d11::Resource& source,
                                                    std::uint32_t mip) const override;
    void HandToCache() override;
};
