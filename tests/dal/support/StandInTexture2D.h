#pragma once

#include "dal/DAL_Texture2D.h"
#include "dal/Device_DX11/DAL_DX11_TextureResource.h"
#include "platform/D3D11Device.h"

#include <memory>

// A 2D texture over a stand-in resource, for what render targets and views
// ask of a texture; it cannot be locked, uploaded or filled.
class StandInTexture2D : public DAL_Texture2D, public DAL_DX11_TextureResource
{
public:
    StandInTexture2D(std::shared_ptr<d3d11::Texture2D> texture, DAL_FormatWord format, bool renderTarget,
                     std::uint32_t multisample = 0)
        : texture_(std::move(texture)), format_(format), renderTarget_(renderTarget), multisample_(multisample)
    {
    }

    // Shares ownership, so the resource can outlive this wrapper.
    std::shared_ptr<d3d11::Resource> GetD3DResource() const override { return texture_; }
    // Stays 0 because Lock below never succeeds.
    std::int32_t GetLockCount() const override { return 0; }
    // Shaders read nothing of it.
    std::shared_ptr<d3d11::ShaderResourceView> GetShaderResourceView() override { return nullptr; }
    const char* GetName() const override { return ""; }
    std::uint64_t GetNameHash() const override { return 0; }
    bool IsDynamic() const override { return false; }
    bool IsStaging() const override { return false; }
    // Set by the test and not derived from the resource, so a texture that is no render target can
    // be tried as well.
    bool IsRendertarget() const override { return renderTarget_; }
    bool IsFormatFlag17Set() const override { return false; }
    bool HasAutoMipmaps() const override { return false; }
    DAL_FormatWord GetFormat() const override { return format_; }
    // Reads through texture_ without a check, as the size getters do, so the constructor needs a
    // real resource.
    std::int32_t GetMipCount() const override { return static_cast<std::int32_t>(texture_->GetDesc().mipLevels); }
    bool IsReady() const override { return true; }
    bool WaitReady() override { return true; }
    std::uint32_t GetWidth() const override { return texture_->GetDesc().width; }
    std::uint32_t GetHeight() const override { return texture_->GetDesc().height; }
    std::uint32_t GetImageWidth() const override { return GetWidth(); }
    std::uint32_t GetImageHeight() const override { return GetHeight(); }
    std::uint32_t GetMultisample() const override { return multisample_; }
    void* Lock(std::uint32_t, std::uint32_t, std::uint32_t*) override { return nullptr; }
    void Unlock(std::uint32_t) override {}
    bool Upload(std::uint32_t, const void*, DAL_FormatWord, std::uint32_t) override { return false; }
    bool UploadRect(std::uint32_t, const void*, DAL_FormatWord, std::uint32_t, const DAL_Box&) override
    {
        return false;
    }
    bool Fill(std::uint32_t, std::uint8_t) override { return false; }
    RefHolder<DAL_Texture2D>* GetReplacement(RefHolder<DAL_Texture2D>* out) override
    {
        // Released before it goes back, so whatever the holder held earlier is not handed on as a
        // replacement.
        out->Release();
        return out;
    }

private:
    std::shared_ptr<d3d11::Texture2D> texture_;
    DAL_FormatWord format_;
    bool renderTarget_;
    std::uint32_t multisample_;
};
