/*
 * Ties a colour renderbuffer's surface to the device's list: the object joins after its surface is
 * built and leaves before that surface is destroyed.
 */
#include "dal/Device_OpenGL/DAL_GLSL_Renderbuffer.h"

#include "dal/Device_OpenGL/DAL_GLSL_Device.h"

DAL_GLSL_Renderbuffer::DAL_GLSL_Renderbuffer(DAL_GLSL_Device& device, std::uint32_t width, std::uint32_t height,
                                             DAL_FormatWord format, std::uint32_t multisample)
    : device_(device), surface_(device, DAL_USAGE_COLOR_RENDERBUFFER, width, height, format, multisample)
{
    device_.GetRenderbuffers().Add(this);
}

DAL_GLSL_Renderbuffer::~DAL_GLSL_Renderbuffer() { device_.GetRenderbuffers().Remove(this); }
