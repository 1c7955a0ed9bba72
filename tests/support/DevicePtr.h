#pragma once

#include "dal/DAL_Device.h"

#include <memory>

// Owns a device the way the renderer does: Destroy deletes it whatever
// references remain.
struct DeviceDeleter
{
    void operator()(DAL_Device* device) const
    {
        if (device != nullptr)
            device->Destroy();
    }
};
using DevicePtr = std::unique_ptr<DAL_Device, DeviceDeleter>;
