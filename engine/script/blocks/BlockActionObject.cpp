/*
 * Holds input actions in a fixed number of slots and answers with the value of the strongest one,
 * judged by magnitude for a float and by length for a vector. Empty slots are skipped, and with
 * none filled the result is zero.
 */
#include "script/blocks/BlockActionObject.h"

#include "script/blocks/BlockInputAction.h"

#include <cmath>

bool BlockActionObject::SetInputAction(BlockInputAction* action, std::int32_t slot)
{
    if (slot < 0 || slot >= kSlotCount)
        return false;
    slots_[static_cast<std::size_t>(slot)] = action;
    return true;
}

BlockInputAction* BlockActionObject::GetInputAction(std::int32_t slot) const
{
    if (slot < 0 || slot >= kSlotCount)
        return nullptr;
    return slots_[static_cast<std::size_t>(slot)];
}

float BlockActionObject::StrongestFloat(bool refresh) const
{
    float best = 0.0f;
    float result = 0.0f;
    for (BlockInputAction* action : slots_)
    {
        // No early exit follows, so the refresh flag reaches the action in every filled slot.
        if (!action)
            continue;
        const float value = action->GetFloat(refresh);
        // The magnitude decides but the sign is kept: 0.4 and -0.9 give -0.9. On a tie, such as
        // 0.5 and -0.5, the lower slot wins.
        if (std::fabs(value) > best)
        {
            best = std::fabs(value);
            result = value;
        }
    }
    return result;
}

BlockVectorValue BlockActionObject::StrongestVector(bool refresh) const
{
    float best = 0.0f;
    BlockVectorValue result{};
    for (BlockInputAction* action : slots_)
    {
        if (!action)
            continue;
        const BlockVectorValue value = action->GetVector(refresh);
        // The result is one action's whole vector, never a mix of slots: (3, 4, 0) has length 5
        // and beats (0, 0, -4.5).
        const float length = std::sqrt(value[0] * value[0] + value[1] * value[1] + value[2] * value[2]);
        if (length > best)
        {
            best = length;
            result = value;
        }
    }
    return result;
}
