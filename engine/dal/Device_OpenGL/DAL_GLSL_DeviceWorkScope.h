#pragma once

#include "dal/Device_OpenGL/DAL_GLSL_Device.h"

// Holds a GL context for the length of a scope: the thread's own, or the
// device's main one lent for the work. GL calls are issued only when
// HasContext is true.
class DAL_GLSL_DeviceWorkScope
{
public:
    explicit DAL_GLSL_DeviceWorkScope(DAL_GLSL_Device& device)
        : device_(device), work_(device.AcquireForDeviceWork())
    {
    }
    ~DAL_GLSL_DeviceWorkScope()
    {
        if (work_ == DAL_GLSL_DeviceWork::Borrowed)
            device_.ReleaseDeviceWork();
    }
    DAL_GLSL_DeviceWorkScope(const DAL_GLSL_DeviceWorkScope&) = delete;
    DAL_GLSL_DeviceWorkScope& operator=(const DAL_GLSL_DeviceWorkScope&) = delete;

    bool HasContext() const { return work_ != DAL_GLSL_DeviceWork::Unavailable; }

private:
    DAL_GLSL_Device& device_;
    DAL_GLSL_DeviceWork work_;
};
