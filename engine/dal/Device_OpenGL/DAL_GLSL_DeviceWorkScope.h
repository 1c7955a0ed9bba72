#pragma once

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
