/*
 * Holds one reverb object and the list of source voices whose chains contain it. A voice calls
 * Attach after putting the reverb in its chain and Detach before its source voice is destroyed;
 * ApplyParameters writes the parameters in use to each listed voice.
 */
#include "sound/BackendXAudio2/SAL_XAudio2_Effect.h"

#include "core/LibAllocators.h"
#include "sound/BackendXAudio2/SAL_XAudio2_Device.h"
#include "sound/BackendXAudio2/XAudio2ReverbConversion.h"

#include <FAudioFX.h>

#include <algorithm>

static_assert(sizeof(FAudioFXReverbParameters) == 52, "the reverb's own parameter record");

SAL_XAudio2_Effect::SAL_XAudio2_Effect(SAL_XAudio2_Device& device) : SAL_Effect(device)
{
    if (!device.IsOwnerThread())
        return;
    FAPO* reverb = nullptr;
    if (FAudioCreateReverbWithCustomAllocatorEXT(&reverb, 0, LibMalloc, LibFree, LibRealloc) == 0)
        reverb_ = reverb;
}

SAL_XAudio2_Effect::~SAL_XAudio2_Effect()
{
    if (reverb_ != nullptr)
        reverb_->Release(reverb_);
}

void SAL_XAudio2_Effect::Attach(FAudioSourceVoice& voice)
{
    // A voice attaching twice is listed once but gets the parameters again.
    if (std::find(voices_.begin(), voices_.end(), &voice) == voices_.end())
        voices_.push_back(&voice);
    SetOn(voice);
}

void SAL_XAudio2_Effect::Detach(FAudioSourceVoice& voice)
{
    const auto found = std::find(voices_.begin(), voices_.end(), &voice);
    if (found != voices_.end())
        voices_.erase(found);
}

void SAL_XAudio2_Effect::ApplyParameters()
{
    for (FAudioSourceVoice* voice : voices_)
        SetOn(*voice);
}

void SAL_XAudio2_Effect::SetOn(FAudioSourceVoice& voice) const
{
    // Effect 0 is the reverb, the only entry in the chain a voice builds.
    const FAudioFXReverbParameters native = ToNativeReverb(GetCurrentParameters());
    FAudioVoice_SetEffectParameters(&voice, 0, &native, sizeof(native), FAUDIO_COMMIT_NOW);
}
