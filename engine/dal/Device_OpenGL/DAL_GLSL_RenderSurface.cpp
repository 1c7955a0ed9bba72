/*
 * Creates a renderbuffer for the given format and sample count, and keeps the memory total in step
 * with it. A non-zero name marks success: each early exit in the constructor leaves it 0, and the
 * destructor then has nothing to delete or subtract.
 */
#include "dal/Device_OpenGL/DAL_GLSL_RenderSurface.h"

#include "dal/Device_OpenGL/DAL_GLSL_Device.h"
#include "dal/Device_OpenGL/DAL_GLSL_DeviceWorkScope.h"
#include "dal/Device_OpenGL/DAL_GLSL_Formats.h"
#include "dal/Device_OpenGL/DAL_GLSL_RenderbufferStorage.h"

DAL_GLSL_RenderSurface::DAL_GLSL_RenderSurface(DAL_GLSL_Device& device, std::uint32_t usage, std::uint32_t width,
                                               std::uint32_t height, DAL_FormatWord format, std::uint32_t multisample)
    : device_(device), width_(width), height_(height), format_(format), multisample_(multisample)
{
    if (!device_.IsFormatSupported(format, usage, multisample))
        return;
    internalFormat_ = DAL_GLSL_GetFormat(format).internalFormat;
    DAL_GLSL_DeviceWorkScope scope(device_);
    if (!scope.HasContext())
        return;
    const std::uint32_t samples = DAL_MultisampleCount(multisample);
    // Fewer than 2 samples take the plain, single-sampled storage form.
    name_ = DAL_GLSL_CreateRenderbufferStorage(internalFormat_, width, height, samples, samples >= 2);
    if (name_ == 0)
        return;
    bytes_ = DAL_GLSL_LevelSize(width, height, 1, format);
    DAL_GLSL_Device::AddTextureMemory(static_cast<std::int64_t>(bytes_));
}

DAL_GLSL_RenderSurface::~DAL_GLSL_RenderSurface()
{
    if (name_ == 0)
        return;
    DAL_GLSL_DeviceWorkScope scope(device_);
    if (scope.HasContext())
        glDeleteRenderbuffers(1, &name_);
    // Runs without a context too, so the total drops by exactly what the constructor added.
    DAL_GLSL_Device::AddTextureMemory(-static_cast<std::int64_t>(bytes_));
}
