/*
 * Keeps the list of device users and passes the renderer's ready, lost and shutdown calls on to
 * them under one recursive lock. NotifyReady also stores the device, which lets Add tell a later
 * user at once. The list holds plain pointers, so a user has to call Remove before it is
 * destroyed.
 */
#include "render/RenderDeviceUsers.h"

#include "render/RenderDeviceUser.h"

#include <algorithm>

RenderDeviceUsers& RenderDeviceUsers::Instance()
{
    // Never deleted, so objects destroyed at program exit can still call Remove.
    static RenderDeviceUsers* const users = new RenderDeviceUsers();
    return *users;
}

void RenderDeviceUsers::Add(RenderDeviceUser* user)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (user == nullptr || std::find(users_.begin(), users_.end(), user) != users_.end())
        return;
    users_.push_back(user);
    if (device_ != nullptr)
        user->OnRenderDeviceReady(*device_);
}

void RenderDeviceUsers::Remove(RenderDeviceUser* user)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    const auto found = std::find(users_.begin(), users_.end(), user);
    if (found != users_.end())
        users_.erase(found);
}

// A user may leave while it is told (the lock is re-entrant for the telling
// thread), so the walk goes over a copy and skips those gone.
template <typename Tell>
void RenderDeviceUsers::TellEach(Tell tell)
{
    // A user that joins during the walk is not in the copy; Add tells it instead if a device is
    // set.
    const std::vector<RenderDeviceUser*> told = users_;
    for (RenderDeviceUser* user : told)
        if (std::find(users_.begin(), users_.end(), user) != users_.end())
            tell(*user);
}

void RenderDeviceUsers::NotifyReady(DAL_Device& device)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    device_ = &device;
    TellEach([&](RenderDeviceUser& user) { user.OnRenderDeviceReady(device); });
}

void RenderDeviceUsers::NotifyLost()
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    TellEach([](RenderDeviceUser& user) { user.OnRenderDeviceLost(); });
}

void RenderDeviceUsers::NotifyShutdown()
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // Cleared before the telling, so GetDevice already returns null to the users, and one joining
    // now gets no ready call.
    device_ = nullptr;
    TellEach([](RenderDeviceUser& user) { user.OnRenderDeviceShutdown(); });
}

DAL_Device* RenderDeviceUsers::GetDevice() const
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return device_;
}
