#pragma once

#include "dal/Device_OpenGL/DAL_GLSL_DeviceWorkScope.h"
#include "support/HeadlessDevice.h"
#include "support/ImageFiles.h"
#include "vfs/ResourceManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

// A headless GL device whose resource root is a fresh temporary folder, for
// textures loaded by name. Records the texture memory count at the start.
class TextureSandbox : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/tolv-textures-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        GetResourceManager().SetRootFolder(String((root_ + "/").c_str()));
        device_ = CreateHeadlessDevice(window_);
        ASSERT_NE(device_, nullptr);
        baseline_ = device_->GetTextureMemory();
    }
    void TearDown() override
    {
        device_.reset();
        std::filesystem::remove_all(root_);
    }

    void WriteFile(const std::string& name, const Bytes& bytes) const
    {
        std::ofstream(root_ + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::string ReadFile(const std::string& name) const
    {
        std::ifstream in(root_ + "/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    DAL_GLSL_Device& Gl() { return AsGlsl(device_); }
    // Bytes counted above the start.
    std::int64_t Counted() const { return static_cast<std::int64_t>(device_->GetTextureMemory() - baseline_); }

    // Level 0 of any bound-able GL texture as RGBA bytes.
    Bytes ReadTexels(GLenum target, GLuint texture, std::uint32_t width, std::uint32_t height, GLenum face = 0)
    {
        DAL_GLSL_DeviceWorkScope work(Gl());
        Bytes texels(std::size_t{width} * height * 4);
        glBindTexture(target, texture);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(face != 0 ? face : target, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glBindTexture(target, 0);
        return texels;
    }

    std::string root_;
    DAL_HeadlessWindow window_{64, 64};
    DevicePtr device_;
    std::uint64_t baseline_ = 0;
};
