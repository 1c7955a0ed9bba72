/*
 * Keeps one EFX effect slot and one EAX reverb in step with the parameters held by the base class.
 * Construction makes both names or neither, then loads the parameters at once; later calls of
 * ApplyParameters write them again and hand the effect back to the slot. Two nonzero names are the
 * sign of success that the device tests.
 */
#include "sound/BackendOpenAL/SAL_OAL_Effect.h"

#include "sound/BackendOpenAL/OpenALApi.h"
#include "sound/BackendOpenAL/SAL_OAL_Device.h"

SAL_OAL_Effect::SAL_OAL_Effect(SAL_OAL_Device& device) : SAL_Effect(device)
{
    // Returning here leaves both names 0, so IsCreated answers false and MakeEffect gives the
    // object up.
    if (!device.IsOwnerThread() || device.GetDeviceHandle() == nullptr ||
        !alcIsExtensionPresent(device.GetDeviceHandle(), "ALC_EXT_EFX"))
        return;
    CreateSlotAndEffect();
    // A voice may send into the slot before the next Update.
    if (IsCreated())
        ApplyParameters();
}

SAL_OAL_Effect::~SAL_OAL_Effect()
{
    // Testing the slot alone is enough: CreateSlotAndEffect never leaves one name set without the
    // other.
    if (slot_ == 0)
        return;
    // The slot lets go of the effect before either is deleted.
    alAuxiliaryEffectSloti(slot_, AL_EFFECTSLOT_EFFECT, AL_EFFECT_NULL);
    alDeleteEffects(1, &effect_);
    alDeleteAuxiliaryEffectSlots(1, &slot_);
    alGetError();
}

void SAL_OAL_Effect::CreateSlotAndEffect()
{
    // Drops any error left by earlier calls, so that the check after the next call speaks for that
    // call alone.
    alGetError();
    alGenAuxiliaryEffectSlots(1, &slot_);
    if (alGetError() != AL_NO_ERROR)
    {
        slot_ = 0;
        return;
    }
    alGenEffects(1, &effect_);
    if (alGetError() != AL_NO_ERROR)
    {
        // The slot was made but the effect was not, so the slot is given back to keep the rule of
        // both or neither.
        alDeleteAuxiliaryEffectSlots(1, &slot_);
        alGetError();
        slot_ = 0;
        effect_ = 0;
        return;
    }
    alEffecti(effect_, AL_EFFECT_TYPE, AL_EFFECT_EAXREVERB);
    // An implementation may offer EFX without this reverb type; then both names are given back.
    if (alGetError() != AL_NO_ERROR)
    {
        alAuxiliaryEffectSloti(slot_, AL_EFFECTSLOT_EFFECT, AL_EFFECT_NULL);
        alDeleteEffects(1, &effect_);
        alDeleteAuxiliaryEffectSlots(1, &slot_);
        alGetError();
        slot_ = 0;
        effect_ = 0;
    }
}

void SAL_OAL_Effect::ApplyParameters()
{
    if (!IsCreated())
        return;
    // Every value as given: OpenAL clamps or refuses what is out of range.
    const SAL_EffectParameters& p = GetCurrentParameters();
    alEffectf(effect_, AL_EAXREVERB_DENSITY, p.density);
    alEffectf(effect_, AL_EAXREVERB_DIFFUSION, p.diffusion);
    alEffectf(effect_, AL_EAXREVERB_GAIN, p.gain);
    alEffectf(effect_, AL_EAXREVERB_GAINHF, p.gainHF);
    alEffectf(effect_, AL_EAXREVERB_GAINLF, p.gainLF);
    alEffectf(effect_, AL_EAXREVERB_DECAY_TIME, p.decayTime);
    alEffectf(effect_, AL_EAXREVERB_DECAY_HFRATIO, p.decayHFRatio);
    alEffectf(effect_, AL_EAXREVERB_DECAY_LFRATIO, p.decayLFRatio);
    alEffectf(effect_, AL_EAXREVERB_REFLECTIONS_GAIN, p.reflectionsGain);
    alEffectf(effect_, AL_EAXREVERB_REFLECTIONS_DELAY, p.reflectionsDelay);
    alEffectfv(effect_, AL_EAXREVERB_REFLECTIONS_PAN, p.reflectionsPan);
    alEffectf(effect_, AL_EAXREVERB_LATE_REVERB_GAIN, p.lateReverbGain);
    alEffectf(effect_, AL_EAXREVERB_LATE_REVERB_DELAY, p.lateReverbDelay);
    alEffectfv(effect_, AL_EAXREVERB_LATE_REVERB_PAN, p.lateReverbPan);
    alEffectf(effect_, AL_EAXREVERB_ECHO_TIME, p.echoTime);
    alEffectf(effect_, AL_EAXREVERB_ECHO_DEPTH, p.echoDepth);
    alEffectf(effect_, AL_EAXREVERB_MODULATION_TIME, p.modulationTime);
    alEffectf(effect_, AL_EAXREVERB_MODULATION_DEPTH, p.modulationDepth);
    alEffectf(effect_, AL_EAXREVERB_AIR_ABSORPTION_GAINHF, p.airAbsorptionGainHF);
    alEffectf(effect_, AL_EAXREVERB_HFREFERENCE, p.hfReference);
    alEffectf(effect_, AL_EAXREVERB_LFREFERENCE, p.lfReference);
    alEffectf(effect_, AL_EAXREVERB_ROOM_ROLLOFF_FACTOR, p.roomRolloffFactor);
    alEffecti(effect_, AL_EAXREVERB_DECAY_HFLIMIT, p.decayHFLimit);
    // The slot keeps its own copy: loading the effect again hands it over.
    alAuxiliaryEffectSloti(slot_, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(effect_));
    // One refused value does not stop the others from loading. OpenAL holds the error until it is
    // read, so it is dropped here rather than left for a later check.
    alGetError();
}
