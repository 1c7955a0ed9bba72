#pragma once

class DAL_Device;

// Code outside the renderer that keeps resources of its device, or draws
// through it from a thread of its own: told when the device can be used
// and, before the device goes or loses its resources, so that it lets go
// of them in time. Called on the thread that starts and stops the
// renderer; a user joins and leaves through RenderDeviceUsers.
class RenderDeviceUser
{
public:
    virtual ~RenderDeviceUser() = default;

    // The device runs, after the renderer's start and after its resources
    // came back.
    virtual void OnRenderDeviceReady(DAL_Device& device) = 0;
    // The device's resources are about to be lost; the device stays.
    virtual void OnRenderDeviceLost() = 0;
    // The renderer shuts down: the device goes once every user returned.
    virtual void OnRenderDeviceShutdown() = 0;
};
