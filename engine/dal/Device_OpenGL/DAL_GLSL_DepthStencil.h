/*
 * Presents one render surface as a depth-stencil attachment. Size, format and sample queries are
 * answered from surface_, and the object keeps a reference to its device, which therefore has to
 * outlive it.
 */
#pragma once

#include "dal/DAL_DepthStencil.h"
#include "dal/Device_OpenGL/DAL_GLSL_RenderSurface.h"

class DAL_GLSL_Device;

class DAL_GLSL_DepthStencil : public DAL_DepthStencil
{
public:
    // Joins the device's list; usable when GetGLRenderbuffer is not 0.
    DAL_GLSL_DepthStencil(DAL_GLSL_Device& device, std::uint32_t width, std::uint32_t height, DAL_FormatWord format,
                          std::uint32_t multisample);

    std::uint32_t GetWidth() const override { return surface_.GetWidth(); }
    std::uint32_t GetHeight() const override { return surface_.GetHeight(); }
    DAL_FormatWord GetFormat() const override { return surface_.GetFormat(); }
    std::uint32_t GetMultisample() const override { return surface_.GetMultisample(); }

    GLuint GetGLRenderbuffer() const { return surface_.GetName(); }
    std::uint32_t GetSampleCount() const { return DAL_MultisampleCount(surface_.GetMultisample()); }
    // 8 for a depth format with a stencil channel, else 0.
    std::uint32_t GetStencilBits() const
    {
        // GL_DEPTH24_STENCIL8 is the one format counted as having stencil; a surface without a GL
        // name reports none.
        return surface_.GetName() != 0 && surface_.GetInternalFormat() == GL_DEPTH24_STENCIL8 ? 8 : 0;
    }
    void Destroy() { DeleteObject(this); }

protected:
    // Protected, so outside code ends the object through Destroy and not by a plain delete.
    ~DAL_GLSL_DepthStencil() override;

private:
    DAL_GLSL_Device& device_;
    DAL_GLSL_RenderSurface surface_;
};
