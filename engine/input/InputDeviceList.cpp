/*
 * Holds owned devices of a single type in a vector bounded by that type's maximum. SetType has to
 * come first, because until then the maximum is 0 and Add refuses everything. Add and Remove both
 * search by address through Find, and the lookups hand out plain pointers to devices the list
 * still owns.
 */
#include "input/InputDeviceList.h"

#include "input/InputDeviceType.h"

#include <algorithm>

bool InputDeviceList::SetType(std::uint32_t type)
{
    // Type 0 counts as not yet set, so setting 0 succeeds and leaves the list open to a later
    // call.
    if (type_ != 0)
        return false;
    type_ = type;
    maximum_ = InputDeviceType::GetMaximum(type);
    return true;
}

bool InputDeviceList::Add(InputDevice* device)
{
    if (!device || device->GetType() != type_ || devices_.size() >= maximum_)
        return false;
    // A second unique_ptr to the same device would delete it twice.
    if (Find(device) != devices_.end())
        return false;
    devices_.emplace_back(device);
    return true;
}

bool InputDeviceList::Remove(InputDevice* device)
{
    if (!device || device->GetType() != type_)
        return false;
    const auto found = Find(device);
    if (found == devices_.end())
        return false;
    devices_.erase(found);
    return true;
}

InputDeviceList::Devices::const_iterator InputDeviceList::Find(const InputDevice* device) const
{
    return std::find_if(devices_.begin(), devices_.end(),
                        [device](const std::unique_ptr<InputDevice>& held) { return held.get() == device; });
}

InputDevice* InputDeviceList::FindById(std::int32_t id) const
{
    if (id == -1)
        return nullptr;
    for (const std::unique_ptr<InputDevice>& device : devices_)
    {
        if (device && device->GetId() == id)
            return device.get();
    }
    return nullptr;
}

InputDevice* InputDeviceList::GetDevice(std::uint32_t index) const
{
    return index < devices_.size() ? devices_[index].get() : nullptr;
}

void InputDeviceList::Init()
{
    for (const std::unique_ptr<InputDevice>& device : devices_)
        device->Init();
}

void InputDeviceList::Update(float seconds)
{
    for (const std::unique_ptr<InputDevice>& device : devices_)
    {
        if (device->IsEnabled())
            device->Update(seconds);
    }
}

void InputDeviceList::Shutdown()
{
    devices_.clear();
}
