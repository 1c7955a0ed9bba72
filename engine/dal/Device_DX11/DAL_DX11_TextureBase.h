#pragma once

#include "core/String.h"
#include "dal/DAL_TextureJob.h"
#include "dal/DAL_Types.h"
#include "dal/Device_DX11/DAL_DX11_TextureResource.h"
#include "dal/Device_DX11/DAL_DX11_TextureStorage.h"
#include "platform/D3D11Device.h"

#include <atomic>
#include <cstdint>
#include <memory>

class DAL_DX11_Device;
class DAL_Pixels;

// What the four Direct3D 11 texture kinds share: a texture made from a
// description, ready at once, or loaded by name from a file (now or as a
// job of the loader thread) with a white fallback when the file gives
// nothing of the kind; locks, uploads, read-back and saving on the
// device's immediate context; unloading and reloading of named textures.
// Subresources are numbered mip + face x mip count.
//
// A named texture's last Release hands it to its device's cache instead of
// deleting it. Every derived destructor calls FinishLoads first, because a
// running load calls back into the derived class.
template <typename Interface>
class DAL_DX11_TextureBase : public DAL_TextureJob<Interface>, public DAL_DX11_TextureResource
{
public:
    const char* GetName() const override { return name_.CStr(); }
    std::uint64_t GetNameHash() const override { return nameHash_; }
    bool IsDynamic() const override { return dynamic_; }
    bool IsStaging() const override { return staging_; }
    bool IsRendertarget() const override { return renderTarget_; }
    bool IsFormatFlag17Set() const override { return (GetFormat() & kDAL_FormatFlag17) != 0; }
    bool HasAutoMipmaps() const override { return autoMipmaps_; }
    DAL_FormatWord GetFormat() const override { return IsReady() ? format_.load(std::memory_order_relaxed) : 0; }
    std::int32_t GetMipCount() const override
    {
        return IsReady() ? static_cast<std::int32_t>(mipCount_.load(std::memory_order_relaxed)) : -1;
    }
    bool IsReady() const override { return ready_.load(std::memory_order_acquire); }
    std::uint32_t GetWidth() const override { return IsReady() ? width_.load(std::memory_order_relaxed) : 0; }

    // Reads the named file into a texture of the kind, or makes the white
    // fallback; ready afterwards in every case.
    void LoadNow() override;
    void LoadAsync() { this->Schedule(1); }
    // The view the command buffer binds: null until ready. Binding a named
    // texture stamps its use, and queues the reload of one without view.
    std::shared_ptr<d3d11::ShaderResourceView> GetShaderResourceView() override;
    // Queues a reload unless one is pending.
    void ScheduleReload();
    // Waits for a pending load, gives the storage back and loads the file
    // again at once; for named textures with a view and no reload pending.
    void Reload();
    // Gives a named, ready texture's storage back; it reloads on next use.
    void Unload();
    void Evict() { Unload(); }
    // ".jpg" writes mip 0 (face or slice 0) as JPEG, ".png" as PNG, any
    // other name every subresource as DDS; textures loaded by name are not
    // saved.
    bool SaveToFile(const char* path);

    bool IsNamed() const override { return named_; }
    bool HasStorage() const { return storage_.HasResource() || storage_.HasView(); }
    std::shared_ptr<d3d11::Resource> GetResource() const { return storage_.GetResource(); }
    std::shared_ptr<d3d11::Resource> GetD3DResource() const override { return storage_.GetResource(); }
    bool IsReloadPending() const { return reloadPending_.load(std::memory_order_acquire); }
    std::int32_t GetLockCount() const override { return lockCount_.load(std::memory_order_acquire); }
    std::uint32_t GetLastUseTime() const { return lastUseTime_.load(std::memory_order_acquire); }

protected:
    // A texture made from a description: the kind creates its storage.
    explicit DAL_DX11_TextureBase(DAL_DX11_Device& device);
    // A texture of a file, loaded by LoadNow; 1D textures ask for one mip.
    DAL_DX11_TextureBase(DAL_DX11_Device& device, const char* name, std::uint64_t key, bool mipmaps);
    ~DAL_DX11_TextureBase() override;

    // The dimension of the kind's views.
    virtual std::uint32_t ViewDimension() const = 0;
    virtual std::uint32_t Faces() const { return 1; }
    // 4 texels of opaque white in R8G8B8A8 along each axis of the kind, in
    // one mip, bound for shader reads.
    virtual std::shared_ptr<d3d11::Resource> CreateFallback(d3d11::Device& device) const = 0;
    // A staging copy able to take subresource 0 of one mip of the source,
    // for reading it back.
    virtual std::shared_ptr<d3d11::Resource> CreateReadCopy(d3d11::Device& device, const d3d11::Resource& source,
                                                            std::uint32_t mip) const = 0;

    // Takes a made resource and, unless null is asked for, a view of it;
    // gives the resource back when the view is refused. Mips and sizes
    // come from the resource. Created textures are ready at once.
    void CreateStorage(std::shared_ptr<d3d11::Resource> resource, const d3d11::ShaderResourceViewDesc* view);
    // Waits for a queued or running load; first thing of every destructor.
    void FinishLoads();

    std::uint32_t MipWidth(std::uint32_t mip) const;
    std::uint32_t MipHeight(std::uint32_t mip) const;
    std::uint32_t MipDepth(std::uint32_t mip) const;
    std::uint32_t Subresource(std::uint32_t mip, std::uint32_t face) const
    {
        return mip + face * mipCount_.load(std::memory_order_relaxed);
    }

    // Maps a subresource of a dynamic or staging texture; null for a mip
    // or face outside the texture or a refused map.
    void* LockSubresource(std::uint32_t flags, std::uint32_t mip, std::uint32_t face, std::uint32_t* rowPitch,
                          std::uint32_t* slicePitch);
    // Nothing while no lock is open.
    void UnlockSubresource(std::uint32_t mip, std::uint32_t face);
    // The box (rows and slices of the caller's data rowPitch and slicePitch
    // apart) into a mip of a face. Refused for named textures, formats of
    // another family, and boxes that are empty or reach past the mip.
    bool UploadRegion(std::uint32_t mip, std::uint32_t face, const void* data, DAL_FormatWord format,
                      std::uint32_t rowPitch, std::uint32_t slicePitch, const DAL_Box& box);
    // The whole of a mip of a face; volumes take every slice.
    bool UploadLevel(std::uint32_t mip, std::uint32_t face, const void* data, DAL_FormatWord format,
                     std::uint32_t rowPitch, std::uint32_t slicePitch);
    bool FillLevel(std::uint32_t mip, std::uint8_t value);
    // One slice of a mip of a face into rows pitch bytes apart (0: packed);
    // block-compressed mips by rows of blocks.
    bool ReadLevel(void* destination, std::uint32_t mip, std::uint32_t face, std::uint32_t slice,
                   std::uint32_t pitch);

    DAL_DX11_Device& device_;
    String name_;
    std::uint64_t nameHash_ = 0;
    bool named_ = false;
    // Levels a load asks for: 1, or 0 for the file's (or the full) chain.
    std::uint32_t mipRequest_ = 1;
    std::atomic<DAL_FormatWord> format_{0};
    std::atomic<std::uint32_t> mipCount_{0};
    std::atomic<std::uint32_t> width_{0};
    std::atomic<std::uint32_t> height_{0};
    std::atomic<std::uint32_t> depth_{1};
    std::uint32_t multisample_ = 0;
    bool dynamic_ = false;
    bool staging_ = false;
    bool renderTarget_ = false;
    bool autoMipmaps_ = false;

private:
    std::uint32_t LastPresentTime() const override;
    void TakeShape(const d3d11::Resource& resource);
    void MakeFallback();
    bool ReadRgba(DAL_Pixels& pixels);
    bool SaveDdsFile(const char* path);

    DAL_DX11_TextureStorage storage_;
    std::atomic<std::int32_t> lockCount_{0};
    std::atomic<bool> reloadPending_{false};
    std::atomic<bool> ready_{false};
    std::atomic<std::uint32_t> lastUseTime_{0};
};
