#pragma once

#include "dal/DAL_Device.h"
#include "dal/DAL_HeadlessWindow.h"
#include "dal/Device_OpenGL/DAL_GLSL_Device.h"
#include "support/DevicePtr.h"

// A GL device on an off-screen window, made the way the engine makes one.
inline DevicePtr CreateHeadlessDevice(DAL_Window& window, std::int32_t width = 0, std::int32_t height = 0)
{
    DAL_Device::SetRequestedType(DAL_DEVICE_GLSL);
    DevicePtr device(DAL_Device::Create(width, height, false, &window, 0, false, 0, false, 0));
    return device;
}

inline DAL_GLSL_Device& AsGlsl(const DevicePtr& device)
{
    return static_cast<DAL_GLSL_Device&>(*device);
}
