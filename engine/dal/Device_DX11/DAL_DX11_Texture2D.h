/*
 * Presents the shared texture base as a 2D texture. Calls without a face pass face 0, and calls on
 * one slice pass slice pitch 0. The object is filled either in its sized constructor or by a later
 * load of its name; until it is ready, its height reads as 0.
 */
#pragma once

#include "dal/DAL_Texture2D.h"
#include "dal/Device_DX11/DAL_DX11_TextureBase.h"

// A Direct3D 11 2D texture: made in the first mode asked of staging, render
// target, dynamic and default, or loaded by name from a DDS, TGA, BMP, PNG
// or JPEG file.
class DAL_DX11_Texture2D : public DAL_DX11_TextureBase<DAL_Texture2D>
{
public:
    // A refused creation throws nothing: the texture becomes ready without storage, and locks,
    // uploads and reads then fail.
    DAL_DX11_Texture2D(DAL_DX11_Device& device, std::uint32_t width, std::uint32_t height, std::uint32_t mips,
                       DAL_FormatWord format, bool dynamic, bool renderTarget, bool autoMipmaps, bool staging,
                       std::uint32_t multisample);
    // Only records the name and the request; without mipmaps one mip is asked of the file.
    DAL_DX11_Texture2D(DAL_DX11_Device& device, const char* name, std::uint64_t key, bool mipmaps);

    static void Destroy(DAL_DX11_Texture2D* texture) { DeleteObject(texture); }

    // The relaxed read is enough once readiness has been seen, since the size is stored before the
    // ready flag.
    std::uint32_t GetHeight() const override { return IsReady() ? height_.load(std::memory_order_relaxed) : 0; }
    std::uint32_t GetImageWidth() const override { return GetWidth(); }
    std::uint32_t GetImageHeight() const override { return GetHeight(); }
    std::uint32_t GetMultisample() const override { return multisample_; }
    // Works on dynamic and staging textures and returns null for others. Each successful lock
    // needs an Unlock of the same mip.
    void* Lock(std::uint32_t flags, std::uint32_t mip, std::uint32_t* pitch) override
    {
        return LockSubresource(flags, mip, 0, pitch, nullptr);
    }
    void Unlock(std::uint32_t mip) override { UnlockSubresource(mip, 0); }
    // The data must cover the whole mip. Named textures refuse uploads.
    bool Upload(std::uint32_t mip, const void* data, DAL_FormatWord format, std::uint32_t pitch) override
    {
        return UploadLevel(mip, 0, data, format, pitch, 0);
    }
    // The rectangle's front and back are not read.
    bool UploadRect(std::uint32_t mip, const void* data, DAL_FormatWord format, std::uint32_t pitch,
                    const DAL_Box& rectangle) override;
    // Sets each byte, not each texel, to the value.
    bool Fill(std::uint32_t mip, std::uint8_t value) override { return FillLevel(mip, value); }
    RefHolder<DAL_Texture2D>* GetReplacement(RefHolder<DAL_Texture2D>* out) override;

    // Mip into rows pitch bytes apart (0: packed).
    bool ReadData(void* destination, std::uint32_t mip, std::uint32_t pitch)
    {
        return ReadLevel(destination, mip, 0, 0, pitch);
    }

protected:
    ~DAL_DX11_Texture2D() override;

    // Tells the base which view to make of a loaded file and of the fallback.
    std::uint32_t ViewDimension() const override { return d3d11::kSrvDimensionTexture2D; }
    std::shared_ptr<d3d11::Resource> CreateFallback(d3d11::Device& device) const override;
    std::shared_ptr<d3d11::Resource> CreateReadCopy(d3d11::Device& device, const d3d11::Resource& source,
                                                    std::uint32_t mip) const override;
    void HandToCache() override;
};
