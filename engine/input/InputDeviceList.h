#pragma once

#include "input/InputDevice.h"

#include <cstdint>
#include <memory>
#include <vector>

// The devices of one type, in the order they were added; the list owns them
// and holds at most the type's maximum.
class InputDeviceList
{
public:
    InputDeviceList() = default;
    ~InputDeviceList() { Shutdown(); }
    InputDeviceList(const InputDeviceList&) = delete;
    InputDeviceList& operator=(const InputDeviceList&) = delete;

    // Only once, while the type is still 0; the maximum follows the type.
    bool SetType(std::uint32_t type);
    // False for null, a device of another type, a full list or a device
    // already in it; the caller keeps a refused device.
    bool Add(InputDevice* device);
    // Deletes the device. False for null or a device not in the list.
    bool Remove(InputDevice* device);
    // Null for -1.
    InputDevice* FindById(std::int32_t id) const;
    std::uint32_t GetCount() const { return static_cast<std::uint32_t>(devices_.size()); }
    // Null for an index at or past the count.
    InputDevice* GetDevice(std::uint32_t index) const;
    std::uint32_t GetType() const { return type_; }
    std::uint32_t GetMaximum() const { return maximum_; }

    void Init();
    // Enabled devices only.
    void Update(float seconds);
    // Deletes every device.
    void Shutdown();

private:
    using Devices = std::vector<std::unique_ptr<InputDevice>>;

    Devices::const_iterator Find(const InputDevice* device) const;

    std::uint32_t type_ = 0;
    Devices devices_;
    std::uint32_t maximum_ = 0;
};
