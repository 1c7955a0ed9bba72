/*
 * Wraps a small real GL texture, 4 texels wide at level 0, in the two interfaces that sampler code
 * works with. The answers about kind, format and readiness are fixed; the level count, the GL name
 * and the remembered sampler key are live state.
 */
#pragma once

#include "dal/DAL_Texture.h"
#include "dal/Device_OpenGL/DAL_GLSL_SampledTexture.h"

// A GL 2D texture of its own, seen through the device texture interface as
// samplers see GL textures.
class FakeGlTexture : public DAL_Texture, public DAL_GLSL_SampledTexture
{
public:
    // Needs a current GL context and 1 to 3 levels: the sizes run 4, 2, 1, and 4 >> 3 would be 0.
    // The texels are allocated but left undefined.
    explicit FakeGlTexture(GLint levels)
    {
        glGenTextures(1, &name_);
        glBindTexture(GL_TEXTURE_2D, name_);
        for (GLint level = 0; level < levels; ++level)
            glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, 4 >> level, 4 >> level, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
        levels_ = levels;
    }

    // Hands out the address of lastSamplerKey, so the caller can update it; the pointer is good
    // only while this texture lives.
    DAL_GLSL_SamplerTarget GetSamplerTarget() override { return {GL_TEXTURE_2D, name_, levels_, &lastSamplerKey}; }
    GLuint GetGLName() const { return name_; }

    DAL_ResourceKind GetKind() const override { return DAL_KIND_TEXTURE2D; }
    const char* GetName() const override { return ""; }
    std::uint64_t GetNameHash() const override { return 0; }
    bool IsDynamic() const override { return false; }
    bool IsStaging() const override { return false; }
    bool IsRendertarget() const override { return false; }
    bool IsFormatFlag17Set() const override { return false; }
    bool HasAutoMipmaps() const override { return false; }
    DAL_FormatWord GetFormat() const override { return DAL_FORMAT_R8G8B8A8_UNORM; }
    std::int32_t GetMipCount() const override { return levels_; }
    bool IsReady() const override { return true; }
    bool WaitReady() override { return true; }
    std::uint32_t GetWidth() const override { return 4; }

    std::uint32_t lastSamplerKey = kDAL_GLSL_NoSamplerKey;

protected:
    // Protected, so a test cannot put one on the stack. A GL context must be current here too.
    ~FakeGlTexture() override { glDeleteTextures(1, &name_); }

private:
    GLuint name_ = 0;
    GLint levels_ = 0;
};
