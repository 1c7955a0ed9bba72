#pragma once

#include "dal/Device_OpenGL/DAL_GLSL_DeviceWorkScope.h"
#include "support/HeadlessDevice.h"
#include "support/ImageFiles.h"
#include "support/ResourceRoot.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

// A headless GL device whose resource root is a fresh temporary folder, for
// textures loaded by name. Records the texture memory count at the start.
class TextureSandbox : public ::testing::Test
{
protected:
    void SetUp() override
    {
        files_.emplace();
        root_ = files_->Folder();
        device_ = CreateHeadlessDevice(window_);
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

    std::optional<ResourceRoot> files_;
    std::string root_;
    DAL_HeadlessWindow window_{64, 64};
    DevicePtr device_;
    std::uint64_t baseline_ = 0;
};
