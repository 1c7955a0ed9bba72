#pragma once

#include "sound/SAL_Effect.h"

#include <AL/al.h>

class SAL_OAL_Device;

// A reverb on one EFX auxiliary effect slot holding one EAX reverb effect;
// voices send into the slot. The parameters in use reach the effect, and
// through it the slot, at construction and at each device Update that
// finds new ones staged.
class SAL_OAL_Effect final : public SAL_Effect
{
public:
    // Makes the slot and the effect on the owner thread of a device with
    // EFX; the device refuses the effect when either is missing.
    explicit SAL_OAL_Effect(SAL_OAL_Device& device);
    ~SAL_OAL_Effect() override;

    bool IsCreated() const { return slot_ != 0 && effect_ != 0; }
    // 0 when not created.
    ALuint GetSlotName() const { return slot_; }
    ALuint GetEffectName() const { return effect_; }

protected:
    void ApplyParameters() override;

private:
    void CreateSlotAndEffect();

    ALuint slot_ = 0;
    ALuint effect_ = 0;
};
