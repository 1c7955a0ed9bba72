#pragma once

#include "dal/Device_OpenGL/DAL_GLSL_CallRules.h"
#include "dal/Device_OpenGL/DAL_GLSL_Device.h"

// A run of GL calls on the device's behalf: the calling thread's own context,
// or the main one borrowed for the scope. Errors are drained on both ends so
// that the run neither sees nor leaves any.
class DAL_GLSL_DeviceWorkScope
{
public:
    explicit DAL_GLSL_DeviceWorkScope(DAL_GLSL_Device& device);
    ~DAL_GLSL_DeviceWorkScope();
    DAL_GLSL_DeviceWorkScope(const DAL_GLSL_DeviceWorkScope&) = delete;
    DAL_GLSL_DeviceWorkScope& operator=(const DAL_GLSL_DeviceWorkScope&) = delete;

    // False when no context could be had: issue no GL calls.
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
