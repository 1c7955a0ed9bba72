#pragma once

#include "core/ObjectLabel.h"
#include "script/blocks/Block_Vector.h"

#include <array>
#include <cstdint>

class BlockInputAction;

// A named action of the Action blocks: a value type (0 none, 1 Float,
// 2 Vector) and two input actions it does not own, answering with the
// stronger of them.
class BlockActionObject
{
public:
    static constexpr std::int32_t kSlotCount = 2;

    BlockActionObject(std::intptr_t owner, const char* name, const char* description, std::int32_t valueType)
        : label_(owner, name, description), valueType_(valueType)
    {
    }
    virtual ~BlockActionObject() = default;
    BlockActionObject(const BlockActionObject&) = delete;
    BlockActionObject& operator=(const BlockActionObject&) = delete;

    ObjectLabel& GetLabel() { return label_; }
    const ObjectLabel& GetLabel() const { return label_; }
    // A reference, so that the editor's sheet can name the field.
    const std::int32_t& GetValueType() const { return valueType_; }
    void SetValueType(std::int32_t valueType) { valueType_ = valueType; }

    // False, with nothing changed, for a slot other than 0 and 1.
    bool SetInputAction(BlockInputAction* action, std::int32_t slot);
    // Null for a slot other than 0 and 1.
    BlockInputAction* GetInputAction(std::int32_t slot) const;

    // The value of the slot whose magnitude is strictly greatest, the first
    // slot winning a tie; 0 when no slot reads anything but 0.
    float StrongestFloat(bool refresh) const;
    // The same by the length of x, y, z.
    BlockVectorValue StrongestVector(bool refresh) const;

private:
    ObjectLabel label_;
    std::int32_t valueType_;
    std::array<BlockInputAction*, kSlotCount> slots_{};
};
