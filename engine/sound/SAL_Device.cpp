/*
 * Owns the voices and effects of one output and passes the limiter's gains on to the voices. Its
 * public calls belong to the thread that built the device and do nothing on another, except
 * CreateEffect, which works under lock_. Released voices and effects are not deleted on the spot:
 * they wait in two lists until DeleteReleased runs, in Update or at teardown. The effect list and
 * both waiting lists are guarded by lock_, voices_ is not.
 */
#include "sound/SAL_Device.h"

#include "core/Platform.h"
#include "sound/SAL_Effect.h"
#include "sound/SAL_Voice.h"

#include <algorithm>
#include <utility>

SAL_Device::SAL_Device(float speedOfSound, const SoundClock& clock)
    : ownerThread_(Platform::GetCurrentThreadId()), clock_(clock), speedOfSound_(speedOfSound)
{
    lock_.Create();
}

SAL_Device::~SAL_Device()
{
    // Comes before lock_.Destroy because the teardown still takes the lock.
    ReleaseVoicesAndEffects();
    lock_.Destroy();
}

bool SAL_Device::IsOwnerThread() const
{
    return Platform::GetCurrentThreadId() == ownerThread_;
}

bool SAL_Device::StartMetering()
{
    if (!IsOwnerThread())
        return false;
    // The meter serves two users, the caller of StartMetering and the limiter. This flag records
    // the first, so that switching the limiter off does not stop a meter still asked for.
    meteringRequested_ = true;
    if (!IsMeterRunning())
        StartMeter();
    return IsMeterRunning();
}

void SAL_Device::StopMetering()
{
    if (!IsOwnerThread())
        return;
    meteringRequested_ = false;
    // A limiter that is on keeps the meter running.
    if (IsMeterRunning() && !limiter_.IsOn())
        StopMeter();
}

SAL_MeterData SAL_Device::GetMeterData() const
{
    return IsOwnerThread() ? meterData_ : SAL_MeterData{};
}

void SAL_Device::SetListener(const Vector4& position, const Vector4& forward, const Vector4& up,
                             const Vector4& velocity, float gain)
{
    if (!IsOwnerThread())
        return;
    listener_ = SAL_Listener{position, forward, up, velocity, gain};
    listenerChanged_ = true;
}

RefHolder<SAL_Effect> SAL_Device::CreateEffect(std::int32_t kind)
{
    if (kind != kReverbEffect || maxEffects_ == 0)
        return {};
    // Held through the construction as well, so that callers on two threads
    // cannot both pass the count.
    CriticalSectionGuard guard(lock_);
    // Effects waiting for deletion have already left effects_, so they do not count against the
    // maximum.
    if (effects_.size() >= maxEffects_)
        return {};
    SAL_Effect* effect = MakeEffect();
    if (effect == nullptr)
        return {};
    effects_.push_back(effect);
    return RefHolder<SAL_Effect>::Adopt(effect);
}

RefHolder<SAL_Voice> SAL_Device::CreateVoice(std::int32_t group, std::uint8_t flags, SAL_VoiceKind kind,
                                             SAL_Format format, std::uint32_t sampleRate, std::uint32_t bufferCount,
                                             std::uint32_t framesPerBuffer, const void* initialData)
{
    if (!IsOwnerThread() || !IsFormatSupported(format))
        return {};
    SAL_Voice* voice = MakeVoice(SAL_VoiceSetup{group, flags, kind, format, sampleRate, bufferCount, framesPerBuffer});
    if (voice == nullptr)
        return {};
    // Listed before the first buffer is submitted, so the voice is already known to the device
    // when it gets data.
    voices_.push_back(voice);
    auto holder = RefHolder<SAL_Voice>::Adopt(voice);
    if (initialData != nullptr)
        voice->SubmitBuffer(initialData, SAL_Voice::kWholeBuffer, true);
    return holder;
}

void SAL_Device::SetMasterVolume(float volume)
{
    if (!IsOwnerThread())
        return;
    masterVolume_ = volume;
    masterChanged_ = true;
}

float SAL_Device::GetMasterVolume() const
{
    return IsOwnerThread() ? masterVolume_ : 0.0f;
}

void SAL_Device::Set3DParameters(float dopplerFactor, float dopplerVelocity, float speedOfSound)
{
    if (!IsOwnerThread())
        return;
    dopplerFactor_ = dopplerFactor;
    dopplerVelocity_ = dopplerVelocity;
    speedOfSound_ = speedOfSound;
    masterChanged_ = true;
}

void SAL_Device::Get3DParameters(float* dopplerFactor, float* dopplerVelocity, float* speedOfSound) const
{
    if (!IsOwnerThread())
        return;
    if (dopplerFactor != nullptr)
        *dopplerFactor = dopplerFactor_;
    if (dopplerVelocity != nullptr)
        *dopplerVelocity = dopplerVelocity_;
    if (speedOfSound != nullptr)
        *speedOfSound = speedOfSound_;
}

void SAL_Device::Update()
{
    if (!IsOwnerThread())
        return;
    // DeleteReleased takes lock_ again on this thread, so the lock must be recursive. Holding it
    // across both calls keeps other threads from adding or queuing effects during UpdatePlatform.
    CriticalSectionGuard guard(lock_);
    DeleteReleased();
    UpdatePlatform();
}

void SAL_Device::SetLimiter(float threshold, float second, float holdTime, float fourth)
{
    if (!IsOwnerThread())
        return;
    // New settings need no action here, since the next RunLimiter applies them. Only switching off
    // goes on.
    if (limiter_.Configure(threshold, second, holdTime, fourth) != OutputLimiter::Change::SwitchedOff)
        return;
    if (!meteringRequested_ && IsMeterRunning())
        StopMeter();
    // Configure has put the gains back to 1.0, but RunLimiter does nothing while the limiter is
    // off, so the voices would stay ducked without this call.
    ApplyGroupGains();
}

void SAL_Device::GetLimiter(float* threshold, float* second, float* holdTime, float* fourth) const
{
    if (!IsOwnerThread())
        return;
    float values[4];
    limiter_.GetSettings(values[0], values[1], values[2], values[3]);
    float* outputs[4] = {threshold, second, holdTime, fourth};
    for (int i = 0; i < 4; ++i)
    {
        if (outputs[i] != nullptr)
            *outputs[i] = values[i];
    }
}

void SAL_Device::ReleaseVoicesAndEffects()
{
    DeleteReleased();
    // The loop ends only when voices_ is empty, so it relies on Release leading to RemoveVoice. A
    // voice still in front afterwards is released again.
    while (!voices_.empty())
    {
        voices_.front()->Release();
        DeleteReleased();
    }
    // Effects come after the voices, because deleting a voice releases its effect and may already
    // have emptied part of this list.
    for (;;)
    {
        SAL_Effect* effect = nullptr;
        {
            // Guards only the look at the list; the guard is gone again before Release runs.
            CriticalSectionGuard guard(lock_);
            if (effects_.empty())
                break;
            effect = effects_.front();
        }
        effect->Release();
    }
    // Deletes the effects that the loop above has queued.
    DeleteReleased();
}

void SAL_Device::RunLimiter()
{
    // Step works the meter through this device. When it returns false it has only started the
    // meter, and the voices keep their gains.
    if (limiter_.IsOn() && limiter_.Step(*this, meterData_, clock_))
        ApplyGroupGains();
}

void SAL_Device::ApplyGroupGains()
{
    for (SAL_Voice* voice : voices_)
        voice->SetGroupGain(limiter_.GetGroupGain(voice->GetGroup()));
}

void SAL_Device::UpdateEffects()
{
    CriticalSectionGuard guard(lock_);
    for (SAL_Effect* effect : effects_)
        effect->Update();
}

void SAL_Device::SetOutputFormat(SAL_SpeakerLayout layout, std::uint32_t sampleRate)
{
    speakerLayout_ = layout;
    sampleRate_ = sampleRate;
}

void SAL_Device::RemoveVoice(SAL_Voice& voice)
{
    const auto found = std::find(voices_.begin(), voices_.end(), &voice);
    if (found != voices_.end())
        voices_.erase(found);
}

void SAL_Device::DeferVoiceDeletion(SAL_Voice& voice)
{
    // Only queues the voice; it does not take it out of voices_, which is RemoveVoice's part.
    CriticalSectionGuard guard(lock_);
    releasedVoices_.push_back(&voice);
}

void SAL_Device::QueueEffectDelete(SAL_Effect& effect)
{
    CriticalSectionGuard guard(lock_);
    // The effect changes lists under one lock, so UpdateEffects never meets one that is waiting
    // for deletion.
    const auto found = std::find(effects_.begin(), effects_.end(), &effect);
    if (found != effects_.end())
        effects_.erase(found);
    releasedEffects_.push_back(&effect);
}

void SAL_Device::DeleteReleased()
{
    // Each list is swapped for an empty one before its objects are deleted, so a destructor that
    // queues something does not change the list being walked.
    CriticalSectionGuard guard(lock_);
    // Voices first: a deleted voice releases its effect, which then waits
    // in the effect list taken below.
    for (SAL_Voice* voice : std::exchange(releasedVoices_, {}))
        delete voice;
    // An effect queued during this loop lands in the emptied list and waits for the next call.
    for (SAL_Effect* effect : std::exchange(releasedEffects_, {}))
        delete effect;
}
