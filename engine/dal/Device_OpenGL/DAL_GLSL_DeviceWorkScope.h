#pragma once

#include "dal/Device_OpenGL/DAL_GLSL_Device.h"

// A context for GL work for the length of a scope: the thread's own, or the
// device's main one borrowed and given back on every path out.
class DAL_GLSL_DeviceWorkScope
{
public:
    explicit DAL_GLSL_DeviceWorkScope(DAL_GLSL_Device& device) : device_(device), work_(device.AcquireForDeviceWork())
    {
    }
    ~DAL_GLSL_DeviceWorkScope()
    {
        if (work_ == DAL_GLSL_DeviceWork::Borrowed)
            device_.ReleaseDeviceWork();
    }
    DAL_GLSL_DeviceWorkScope(const DAL_GLSL_DeviceWorkScope&) = delete;
    DAL_GLSL_DeviceWorkScope& operator=(const DAL_GLSL_DeviceWorkScope&) = delete;

    // False when no context could be had: issue no GL calls.
    bool HasContext() const { return work_ != DAL_GLSL_DeviceWork::Unavailable; }

private:
    DAL_GLSL_Device& device_;
    DAL_GLSL_DeviceWork work_;
};
