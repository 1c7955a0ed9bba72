/*
 * Presents the shared texture base as a volume. Row and slice pitches pass straight through, and
 * the face is 0 throughout. Mips halve in depth as well as in width and height, so a slice that
 * exists in mip 0 may not exist in mip 1. A texture loaded by name has no size until its load is
 * done.
 */
#pragma once

#include "dal/DAL_Texture3D.h"
#include "dal/Device_DX11/DAL_DX11_TextureBase.h"

// A Direct3D 11 volume texture: made in the first mode asked of staging,
// render target, dynamic and default, or loaded by name from a DDS volume.
class DAL_DX11_Texture3D : public DAL_DX11_TextureBase<DAL_Texture3D>
{
public:
    // There is no multisample argument, as Direct3D 11 volumes have one sample.
    DAL_DX11_Texture3D(DAL_DX11_Device& device, std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                       std::uint32_t mips, DAL_FormatWord format, bool dynamic, bool renderTarget, bool autoMipmaps,
                       bool staging);
    // Stores the request; the dimensions come from the file, or from the fallback when the file
    // cannot be used.
    DAL_DX11_Texture3D(DAL_DX11_Device& device, const char* name, std::uint64_t key, bool mipmaps);

    static void Destroy(DAL_DX11_Texture3D* texture) { DeleteObject(texture); }

    std::uint32_t GetHeight() const override { return IsReady() ? height_.load(std::memory_order_relaxed) : 0; }
    // Reads 0 until the texture is ready, as the height does.
    std::uint32_t GetDepth() const override { return IsReady() ? depth_.load(std::memory_order_relaxed) : 0; }
    std::uint32_t GetImageWidth() const override { return GetWidth(); }
    std::uint32_t GetImageHeight() const override { return GetHeight(); }
    std::uint32_t GetImageDepth() const override { return GetDepth(); }
    // The slice pitch is the byte distance between slices and may exceed row pitch times rows.
    // Returns null unless the volume is dynamic or staging.
    void* Lock(std::uint32_t flags, std::uint32_t mip, std::uint32_t* rowPitch, std::uint32_t* slicePitch) override
    {
        return LockSubresource(flags, mip, 0, rowPitch, slicePitch);
    }
    void Unlock(std::uint32_t mip) override { UnlockSubresource(mip, 0); }
    // With more than one slice, a dynamic volume needs a slice pitch of at least row pitch times
    // rows: 4 x 4 texels of 4 bytes need 16 and 64.
    bool Upload(std::uint32_t mip, const void* data, DAL_FormatWord format, std::uint32_t rowPitch,
                std::uint32_t slicePitch) override
    {
        return UploadLevel(mip, 0, data, format, rowPitch, slicePitch);
    }
    // Right, bottom and back are exclusive; an empty box or one reaching past the mip is refused.
    bool UploadBox(std::uint32_t mip, const void* data, DAL_FormatWord format, std::uint32_t rowPitch,
                   std::uint32_t slicePitch, const DAL_Box& box) override
    {
        return UploadRegion(mip, 0, data, format, rowPitch, slicePitch, box);
    }
    RefHolder<DAL_Texture3D>* GetReplacement(RefHolder<DAL_Texture3D>* out) override;

    // One slice of a mip into rows pitch bytes apart (0: packed); false for
    // a slice past the mip's depth.
    bool ReadData(void* destination, std::uint32_t mip, std::uint32_t slice, std::uint32_t pitch)
    {
        return ReadLevel(destination, mip, 0, slice, pitch);
    }

protected:
    ~DAL_DX11_Texture3D() override;

    // Used for the view of a loaded file and for that of the fallback.
    std::uint32_t ViewDimension() const override { return d3d11::kSrvDimensionTexture3D; }
    std::shared_ptr<d3d11::Resource> CreateFallback(d3d11::Device& device) const override;
    std::shared_ptr<d3d11::Resource> CreateReadCopy(d3d11::Device& device, const d3d11::Resource& source,
                                                    std::uint32_t mip) const override;
    void HandToCache() override;
};
