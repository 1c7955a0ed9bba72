#pragma once

#include "dal/DAL_TextureCUBE.h"
#include "dal/Device_DX11/DAL_DX11_TextureBase.h"

// A Direct3D 11 cube texture, six square faces of one edge length: made in
// the first mode asked of staging, render target, dynamic and default, or
// loaded by name from a DDS cube map. Faces 6 and above are refused.
class DAL_DX11_TextureCUBE : public DAL_DX11_TextureBase<DAL_TextureCUBE>
{
public:
    DAL_DX11_TextureCUBE(DAL_DX11_Device& device, std::uint32_t edge, std::uint32_t mips, DAL_FormatWord format,
                         bool dynamic, bool renderTarget, bool autoMipmaps, bool staging);
    DAL_DX11_TextureCUBE(DAL_DX11_Device& device, const char* name, std::uint64_t key, bool mipmaps);

    static void Destroy(DAL_DX11_TextureCUBE* texture) { DeleteObject(texture); }

    std::uint32_t GetImageWidth() const override { return GetWidth(); }
    std::uint32_t GetMultisample() const override { return 0; }
    void* Lock(std::uint32_t flags, std::uint32_t mip, std::uint32_t face, std::uint32_t* pitch) override
    {
        return LockSubresource(flags, mip, face, pitch, nullptr);
    }
    void Unlock(std::uint32_t mip, std::uint32_t face) override { UnlockSubresource(mip, face); }
    bool UploadFace(std::uint32_t mip, std::uint32_t face, const void* data, DAL_FormatWord format,
                    std::uint32_t pitch) override
    {
        return UploadLevel(mip, face, data, format, pitch, 0);
    }
    // The rectangle's front and back are not read.
    bool UploadFaceRect(std::uint32_t mip, std::uint32_t face, const void* data, DAL_FormatWord format,
                        std::uint32_t pitch, const DAL_Box& rectangle) override;
    RefHolder<DAL_TextureCUBE>* GetReplacement(RefHolder<DAL_TextureCUBE>* out) override;

    // One face of a mip into rows pitch bytes apart (0: packed).
    bool ReadData(void* destination, std::uint32_t mip, std::uint32_t face, std::uint32_t pitch)
    {
        return ReadLevel(destination, mip, face, 0, pitch);
    }

protected:
    ~DAL_DX11_TextureCUBE() override;

    std::uint32_t ViewDimension() const override { return d3d11::kSrvDimensionTextureCube; }
    std::uint32_t Faces() const override { return d3d11::kCubeFaces; }
    std::shared_ptr<d3d11::Resource> CreateFallback(d3d11::Device& device) const override;
    std::shared_ptr<d3d11::Resource> CreateReadCopy(d3d11::Device& device, const d3d11::Resource& source,
                                                    std::uint32_t mip) const override;
    void HandToCache() override;
};
