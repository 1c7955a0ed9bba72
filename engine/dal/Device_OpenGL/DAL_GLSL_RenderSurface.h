#pragma once

#include "dal/DAL_Format.h"

#include <GL/glew.h>

#include <cstdint>

class DAL_GLSL_Device;

// The GL renderbuffer behind a colour render buffer or a depth-stencil
// surface: made when the device supports the format for that use with the
// sample count, and counted in the device's GPU memory.
class DAL_GLSL_RenderSurface
{
public:
    DAL_GLSL_RenderSurface(DAL_GLSL_Device& device, std::uint32_t usage, std::uint32_t width, std::uint32_t height,
                           DAL_FormatWord format, std::uint32_t multisample);
    ~DAL_GLSL_RenderSurface();
    DAL_GLSL_RenderSurface(const DAL_GLSL_RenderSurface&) = delete;
    DAL_GLSL_RenderSurface& operator=(const DAL_GLSL_RenderSurface&) = delete;

    GLuint GetName() const { return name_; }
    GLenum GetInternalFormat() const { return internalFormat_; }
    std::uint32_t GetWidth() const { return width_; }
    std::uint32_t GetHeight() const { return height_; }
    DAL_FormatWord GetFormat() const { return format_; }
    std::uint32_t GetMultisample() const { return multisample_; }

private:
    DAL_GLSL_Device& device_;
    std::uint32_t width_;
    std::uint32_t height_;
    DAL_FormatWord format_;
    std::uint32_t multisample_;
    GLenum internalFormat_ = 0;
    GLuint name_ = 0;
    std::uint64_t bytes_ = 0;
};
