#pragma once

#include <mutex>
#include <vector>

class DAL_Device;
class RenderDeviceUser;

// The users of the render device that live outside the renderer, and the
// device while one runs. The renderer tells them in the order they joined.
// Users join and leave from any thread; the renderer's thread tells them,
// holding the list so that none leaves while it is told.
class RenderDeviceUsers
{
public:
    // Lives as long as the program, for users that outlive everything else.
    static RenderDeviceUsers& Instance();

    // A user joining while a device runs is told at once that it is ready.
    // Nothing for null or a user already listed.
    void Add(RenderDeviceUser* user);
    void Remove(RenderDeviceUser* user);

    // For the renderer.
    void NotifyReady(DAL_Device& device);
    void NotifyLost();
    void NotifyShutdown();

    // The running device, or null.
    DAL_Device* GetDevice() const;

private:
    RenderDeviceUsers() = default;
    // Under the lock.
    template <typename Tell>
    void TellEach(Tell tell);

    mutable std::recursive_mutex lock_;
    std::vector<RenderDeviceUser*> users_;
    DAL_Device* device_ = nullptr;
};
