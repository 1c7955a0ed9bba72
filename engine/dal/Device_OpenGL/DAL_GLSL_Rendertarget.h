#pragma once

#include "core/RefHolder.h"
#include "dal/DAL_Rendertarget.h"
#include "dal/DAL_Texture.h"

#include <GL/glew.h>

#include <cstdint>

class DAL_GLSL_Device;

// A view of one mip level (and cube face) of a 2D or cube texture that a
// framebuffer draws into. A multisampled texture is drawn through a
// multisampled renderbuffer that the framebuffer resolves into the level.
class DAL_GLSL_Rendertarget : public DAL_Rendertarget
{
public:
    static constexpr std::uint32_t kCubeFaces = 6;

    // Joins the device's list; usable when IsValid.
    DAL_GLSL_Rendertarget(DAL_GLSL_Device& device, const RefHolder<DAL_Texture>& texture, DAL_FormatWord format,
                          std::uint32_t mip, std::uint32_t face);

    RefHolder<DAL_Resource>* GetTexture(RefHolder<DAL_Resource>* out) const override;
    DAL_FormatWord GetFormat() const override { return format_; }
    std::uint32_t GetWidth() const override { return width_; }
    std::uint32_t GetHeight() const override { return height_; }
    std::uint32_t GetSlice() const override { return face_; }
    std::uint32_t GetMip() const override { return mip_; }
    // The texture's multisample word.
    std::uint32_t GetMultisample() const override;

    bool IsValid() const { return valid_; }
    DAL_Texture* GetTextureObject() const { return texture_.Get(); }
    std::uint32_t GetSampleCount() const { return DAL_MultisampleCount(GetMultisample()); }
    std::uint32_t GetStencilBits() const { return stencilBits_; }
    // GL_TEXTURE_2D, or the cube face's target.
    GLenum GetGLTarget() const;
    GLuint GetGLTexture() const { return glTexture_; }
    GLuint GetMultisampleRenderbuffer() const { return multisampleRenderbuffer_; }
    // The framebuffer over the texture level that resolves land in; made by
    // the first framebuffer that resolves this target.
    GLuint GetResolveFramebuffer() const { return resolveFramebuffer_; }
    void SetResolveFramebuffer(GLuint framebuffer) { resolveFramebuffer_ = framebuffer; }
    void Destroy() { DeleteObject(this); }

protected:
    ~DAL_GLSL_Rendertarget() override;

private:
    bool TakeTextureSize();
    void CreateMultisampleRenderbuffer();

    DAL_GLSL_Device& device_;
    RefHolder<DAL_Texture> texture_;
    std::uint32_t face_;
    std::uint32_t mip_;
    DAL_FormatWord format_;
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    std::uint32_t stencilBits_ = 0;
    GLenum internalFormat_ = 0;
    GLuint glTexture_ = 0;
    bool valid_ = true;
    GLuint multisampleRenderbuffer_ = 0;
    GLuint resolveFramebuffer_ = 0;
};
