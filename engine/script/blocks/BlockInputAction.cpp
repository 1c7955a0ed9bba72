/*
 * Polls one control through the input manager and caches what it read. The device is looked up
 * again on each read, so one that appears or goes away counts from the next refresh.
 */
#include "script/blocks/BlockInputAction.h"

#include "input/InputDevice.h"
#include "input/InputManager.h"

namespace
{
    // Null when the type names no slot or the slot has no device at the
    // index (-1 included).
    const InputDevice* BoundDevice(std::int32_t deviceType, std::int32_t deviceIndex)
    {
        const InputManager* manager = GetInputManager();
        const InputDeviceList* slot = manager ? manager->GetDeviceSlot(static_cast<std::uint32_t>(deviceType)) : nullptr;
        // The cast turns an index of -1 into 4294967295, far past the end of any device list.
        return slot ? slot->GetDevice(static_cast<std::uint32_t>(deviceIndex)) : nullptr;
    }
}

void BlockInputAction::Refresh()
{
    ReadFloat();
    ReadVector();
}

// A value put in with SetFloat is answered until a refresh finds a device and overwrites it.
float BlockInputAction::GetFloat(bool refresh)
{
    if (refresh)
        ReadFloat();
    return float_;
}

BlockVectorValue BlockInputAction::GetVector(bool refresh)
{
    if (refresh)
        ReadVector();
    return vector_;
}

void BlockInputAction::ReadFloat()
{
    if (const InputDevice* device = BoundDevice(deviceType_, deviceIndex_))
        float_ = device->GetValue(static_cast<std::uint32_t>(triggerType_), static_cast<std::uint32_t>(trigger_));
}

void BlockInputAction::ReadVector()
{
    if (const InputDevice* device = BoundDevice(deviceType_, deviceIndex_))
    {
        const InputVector read =
            device->GetVector(static_cast<std::uint32_t>(triggerType_), static_cast<std::uint32_t>(trigger_));
        vector_ = BlockVectorValue{read.x, read.y, read.z, 0.0f};
    }
}
