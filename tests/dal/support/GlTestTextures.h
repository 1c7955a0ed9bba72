/*
 * Wraps real GL texture names in the DAL's 2D and cube texture interfaces, so that code under test
 * can attach them without a device having made them. The base template generates the name and
 * keeps the description passed to its constructor; the derived constructors then bind that name
 * and give it storage. The getters answer from the stored values and never ask GL. Locking,
 * uploading and filling report failure, so the texels stay undefined until something renders into
 * them.
 */
#pragma once

#include "dal/DAL_Texture2D.h"
#include "dal/DAL_TextureCUBE.h"
#include "dal/Device_OpenGL/DAL_GLSL_TextureName.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdint>

// GL textures made directly for render-target tests; create and destroy them
// with a context current. Only what render targets and framebuffers read
// answers; the rest does nothing.
template <typename Interface>
class GlTestTexture : public Interface, public DAL_GLSL_TextureName
{
public:
    GLuint GetGLTexture() override { return texture_; }
    const char* GetName() const override { return ""; }
    std::uint64_t GetNameHash() const override { return 0; }
    bool IsDynamic() const override { return false; }
    bool IsStaging() const override { return false; }
    bool IsRendertarget() const override { return true; }
    bool IsFormatFlag17Set() const override { return false; }
    bool HasAutoMipmaps() const override { return autoMipmaps_; }
    DAL_FormatWord GetFormat() const override { return format_; }
    std::int32_t GetMipCount() const override { return mipCount_; }
    bool IsReady() const override { return true; }
    bool WaitReady() override { return true; }
    std::uint32_t GetWidth() const override { return width_; }
    std::uint32_t GetImageWidth() const override { return width_; }
    std::uint32_t GetMultisample() const override { return multisample_; }

    // Changes only what HasAutoMipmaps answers; no levels are built here, so generating them is
    // left to whoever asks.
    void SetAutoMipmaps(bool on) { autoMipmaps_ = on; }

protected:
    // Runs before the derived constructor's body, so texture_ already holds a name when that body
    // binds it. The multisample count is only kept for GetMultisample: DefineLevels makes
    // single-sampled storage whatever it says.
    GlTestTexture(DAL_FormatWord format, std::uint32_t width, std::int32_t mipCount, std::uint32_t multisample)
        : format_(format), width_(width), mipCount_(mipCount), multisample_(multisample)
    {
        glGenTextures(1, &texture_);
    }
    ~GlTestTexture() override { glDeleteTextures(1, &texture_); }

    // Every level of one image target, halving down to 1.
    static void DefineLevels(GLenum target, GLenum internalFormat, GLenum format, GLenum type, std::uint32_t width,
                             std::uint32_t height, std::int32_t mipCount)
    {
        // Each side is clamped to 1 by itself, since the shorter one reaches zero first: 8 x 2
        // with four levels gives 8 x 2, 4 x 1, 2 x 1 and 1 x 1. The texture must already be bound
        // to the target, and the null data pointer reserves storage without filling it.
        for (std::int32_t level = 0; level < mipCount; ++level)
        {
            glTexImage2D(target, level, static_cast<GLint>(internalFormat),
                         static_cast<GLsizei>(std::max(width >> level, 1u)),
                         static_cast<GLsizei>(std::max(height >> level, 1u)), 0, format, type, nullptr);
        }
    }

    GLuint texture_ = 0;
    DAL_FormatWord format_;
    std::uint32_t width_;
    std::int32_t mipCount_;
    std::uint32_t multisample_;
    bool autoMipmaps_ = false;
};

class GlTestTexture2D : public GlTestTexture<DAL_Texture2D>
{
public:
    // internalFormat / format / type describe the GL levels.
    GlTestTexture2D(DAL_FormatWord dalFormat, std::uint32_t width, std::uint32_t height, std::int32_t mipCount,
                    std::uint32_t multisample, GLenum internalFormat = GL_RGBA8, GLenum format = GL_RGBA,
                    GLenum type = GL_UNSIGNED_BYTE)
        : GlTestTexture(dalFormat, width, mipCount, multisample), height_(height)
    {
        glBindTexture(GL_TEXTURE_2D, texture_);
        // GL's default maximum level expects a chain down to 1 x 1. Without this limit a shorter
        // chain, say three levels of a 64-texel texture, would be incomplete under the default
        // mipmapped filter; here the last level is 2.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, mipCount - 1);
        DefineLevels(GL_TEXTURE_2D, internalFormat, format, type, width, height, mipCount);
        // Leaves the target bound to nothing, not to what was bound before the constructor ran.
        glBindTexture(GL_TEXTURE_2D, 0);
    }

    std::uint32_t GetHeight() const override { return height_; }
    std::uint32_t GetImageHeight() const override { return height_; }
    void* Lock(std::uint32_t, std::uint32_t, std::uint32_t*) override { return nullptr; }
    void Unlock(std::uint32_t) override {}
    bool Upload(std::uint32_t, const void*, DAL_FormatWord, std::uint32_t) override { return false; }
    bool UploadRect(std::uint32_t, const void*, DAL_FormatWord, std::uint32_t, const DAL_Box&) override
    {
        return false;
    }
    bool Fill(std::uint32_t, std::uint8_t) override { return false; }
    // Hands the caller's holder back untouched, so whatever it held stays in it.
    RefHolder<DAL_Texture2D>* GetReplacement(RefHolder<DAL_Texture2D>* out) override { return out; }

private:
    std::uint32_t height_;
};

class GlTestTextureCube : public GlTestTexture<DAL_TextureCUBE>
{
public:
    // The levels are RGBA8 whatever dalFormat says; that value is only reported by GetFormat.
    GlTestTextureCube(DAL_FormatWord dalFormat, std::uint32_t edge, std::int32_t mipCount)
        : GlTestTexture(dalFormat, edge, mipCount, 0)
    {
        glBindTexture(GL_TEXTURE_CUBE_MAP, texture_);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAX_LEVEL, mipCount - 1);
        // The six face targets have consecutive values, so adding 0 to 5 reaches each one. A cube
        // map is complete only when its faces are square and agree in size and format, hence the
        // same edge and level count for all.
        for (GLenum face = 0; face < 6; ++face)
            DefineLevels(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, edge, edge,
                         mipCount);
        glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    }

    void* Lock(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t*) override { return nullptr; }
    void Unlock(std::uint32_t, std::uint32_t) override {}
    bool UploadFace(std::uint32_t, std::uint32_t, const void*, DAL_FormatWord, std::uint32_t) override { return false; }
    bool UploadFaceRect(std::uint32_t, std::uint32_t, const void*, DAL_FormatWord, std::uint32_t,
                        const DAL_Box&) override
    {
        return false;
    }
    RefHolder<DAL_TextureCUBE>* GetReplacement(RefHolder<DAL_TextureCUBE>* out) override { return out; }
};
