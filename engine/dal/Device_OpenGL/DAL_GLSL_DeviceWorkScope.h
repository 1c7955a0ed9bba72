#pragma once

#include "dal/Device_OpenGL/DAL_GLSL_CallRules.h"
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

// Runs a few GL calls of the device from any thread, on its own context or
// the borrowed main one, with the error queue drained around them; does
// nothing when no context can be had.
template <typename Work>
void DAL_GLSL_RunDeviceWork(DAL_GLSL_Device& device, Work&& work)
{
    DAL_GLSL_DeviceWorkScope scope(device);
    if (!scope.HasContext())
        return;
    DAL_GLSL_CheckCurrentContext(__FILE__, __LINE__);
    DAL_GLSL_ClearErrors();
    work();
    DAL_GLSL_ClearErrors();
}
