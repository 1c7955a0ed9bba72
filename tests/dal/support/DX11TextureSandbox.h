#pragma once

#include "dal/Device_DX11/DAL_DX11_Texture2D.h"
#include "support/DX11TestDevice.h"
#include "support/ImageFiles.h"
#include "support/ResourceRoot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

// A Direct3D 11 device on the stand-in whose resource root is a fresh
// temporary folder, for textures loaded by name, on a clock the test moves.
// Records the texture memory count at the start.
class DX11TextureSandbox : public DX11DeviceFixture
{
protected:
    void SetUp() override
    {
        files_.emplace();
        device_ = CreateDX11Device(window_, 0, 0);
        ASSERT_NE(device_, nullptr);
        baseline_ = device_->GetTextureMemory();
    }
    void TearDown() override
    {
        device_.reset();
        files_.reset();
    }

    void WriteFile(const std::string& name, const Bytes& bytes) const { files_->WriteFile(name, bytes); }
    std::string ReadFile(const std::string& name) const { return files_->ReadFile(name); }
    DAL_DX11_Device& Dx11() { return AsDX11(device_); }
    // Bytes counted above the start.
    std::int64_t Counted() const { return static_cast<std::int64_t>(device_->GetTextureMemory() - baseline_); }

    RefHolder<DAL_Texture2D> Make(std::uint32_t width, std::uint32_t height, std::uint32_t mips,
                                  DAL_FormatWord format, bool dynamic = false, bool renderTarget = false,
                                  bool staging = false, std::uint32_t multisample = 0, bool autoMipmaps = false)
    {
        RefHolder<DAL_Texture2D> texture;
        device_->CreateTexture2D(&texture, width, height, mips, format, dynamic, renderTarget, autoMipmaps, staging,
                                 multisample, 0);
        return texture;
    }
    RefHolder<DAL_Texture2D> Load(const char* name, bool mipmaps = false, bool async = false)
    {
        RefHolder<DAL_Texture2D> texture;
        device_->LoadTexture2D(&texture, name, mipmaps, async);
        return texture;
    }
    static DAL_DX11_Texture2D& Dx2D(const RefHolder<DAL_Texture2D>& texture)
    {
        return static_cast<DAL_DX11_Texture2D&>(*texture);
    }
    // A texture's mip as packed rows, read back through the device.
    Bytes ReadBack(const RefHolder<DAL_Texture>& texture, std::size_t size, std::uint32_t first = 0,
                   std::uint32_t second = 0)
    {
        Bytes bytes(size, 0xCD);
        EXPECT_TRUE(device_->ReadTextureData(bytes.data(), texture, first, second, 0));
        return bytes;
    }

    std::optional<ResourceRoot> files_;
    DAL_HeadlessWindow window_{64, 32};
    DevicePtr device_;
    std::uint64_t baseline_ = 0;
};
