/*
 * Takes a context on construction; the destructor drains errors while that context is still held,
 * then hands it back only if it was borrowed.
 */
#include "dal/Device_OpenGL/DAL_GLSL_DeviceWorkScope.h"

#include "dal/Device_OpenGL/DAL_GLSL_CallRules.h"

DAL_GLSL_DeviceWorkScope::DAL_GLSL_DeviceWorkScope(DAL_GLSL_Device& device)
    : device_(device), work_(device.AcquireForDeviceWork())
{
    if (HasContext())
        DAL_GLSL_ClearErrors();
}

DAL_GLSL_DeviceWorkScope::~DAL_GLSL_DeviceWorkScope()
{
    if (HasContext())
        DAL_GLSL_ClearErrors();
    if (work_ == DAL_GLSL_DeviceWork::Borrowed)
        device_.ReleaseDeviceWork();
}
