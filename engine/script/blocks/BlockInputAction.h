#pragma once

#include "input/InputAction.h"
#include "script/blocks/Block_Vector.h"

#include <cstdint>

// An input action bound to one control of one input device: the device by
// its type's slot and its index in that slot, the control by its class and
// number. Reads keep the last float and vector, which stay when the device
// is missing.
class BlockInputAction : public InputAction
{
public:
    // The binding getters answer references, so that the editor's sheet can
    // name the fields.
    BlockInputAction(std::intptr_t owner, const char* name, const char* description)
        : InputAction(owner, name, description)
    {
    }

    const std::int32_t& GetDeviceType() const { return deviceType_; }
    void SetDeviceType(std::int32_t type) { deviceType_ = type; }
    const std::int32_t& GetTriggerType() const { return triggerType_; }
    void SetTriggerType(std::int32_t type) { triggerType_ = type; }
    const std::int32_t& GetDeviceIndex() const { return deviceIndex_; }
    void SetDeviceIndex(std::int32_t index) { deviceIndex_ = index; }
    const std::int32_t& GetTrigger() const { return trigger_; }
    void SetTrigger(std::int32_t trigger) { trigger_ = trigger; }
    void SetFloat(float value) { float_ = value; }

    // Reads both the float and the vector.
    void Refresh();
    // With refresh, reads the float first; the cached float.
    float GetFloat(bool refresh);
    // With refresh, reads the vector first; the cached vector: x, y, z of
    // the control and w always 0.
    BlockVectorValue GetVector(bool refresh);

private:
    void ReadFloat();
    void ReadVector();

    std::int32_t deviceType_ = 0;
    std::int32_t triggerType_ = 0;
    std::int32_t deviceIndex_ = -1;
    std::int32_t trigger_ = 0;
    float float_ = 0.0f;
    BlockVectorValue vector_{};
};
