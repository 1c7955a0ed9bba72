/*
 * Keeps each depth-stencil object in its device's list for as long as it lives: the constructor
 * adds it once surface_ is made, and the destructor removes it before surface_ goes.
 */
#include "dal/Device_OpenGL/DAL_GLSL_DepthStencil.h"

#include "dal/Device_OpenGL/DAL_GLSL_Device.h"

DAL_GLSL_DepthStencil::DAL_GLSL_DepthStencil(DAL_GLSL_Device& device, std::uint32_t width, std::uint32_t height,
                                             DAL_FormatWord format, std::uint32_t multisample)
    : device_(device), surface_(device, DAL_USAGE_DEPTH_STENCIL, width, height, format, multisample)
{
    device_.GetDepthStencils().Add(this);
}

DAL_GLSL_DepthStencil::~DAL_GLSL_DepthStencil() { device_.GetDepthStencils().Remove(this); }
