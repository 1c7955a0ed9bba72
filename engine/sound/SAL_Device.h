#pragma once

#include "core/CriticalSection.h"
#include "core/RefCounted.h"
#include "core/RefHolder.h"
#include "core/String.h"
#include "core/Vector4.h"
#include "sound/OutputLimiter.h"
#include "sound/OutputMeter.h"
#include "sound/SAL_Format.h"
#include "sound/SAL_Listener.h"
#include "sound/SAL_MeterData.h"
#include "sound/SAL_SpeakerLayout.h"
#include "sound/SAL_VoiceKind.h"
#include "sound/SAL_VoiceSetup.h"
#include "sound/SoundClock.h"

#include <cstdint>
#include <vector>

class SAL_Effect;
class SAL_Voice;

// One audio output with its voices and effects. A device belongs to the
// thread that constructed it: the operations marked "owner" do nothing on
// any other thread and give a neutral result (0, false, zeros, an empty
// holder, or untouched outputs), without a report. Settings take effect at
// the next Update.
//
// The device keeps plain pointers to its live voices and effects; their
// holders own them. A voice whose last reference goes on another thread,
// and every released effect, waits for the next Update to be deleted.
class SAL_Device : public RefCounted, protected OutputMeter
{
public:
    // The only kind of effect there is.
    static constexpr std::int32_t kReverbEffect = 1;

    // Owner. True when the meter runs afterwards.
    bool StartMetering();
    // Owner. The meter keeps running while the limiter needs it.
    void StopMetering();
    // Owner. The levels of the last Update.
    SAL_MeterData GetMeterData() const;
    SAL_SpeakerLayout GetSpeakerLayout() const { return speakerLayout_; }
    std::uint32_t GetSampleRate() const { return sampleRate_; }
    // 65535 when effects can be made, else 0.
    std::uint32_t GetMaxEffects() const { return maxEffects_; }
    bool IsFormatSupported(SAL_Format format) const { return SAL_IsVoiceFormat(format); }
    // Owner.
    void SetListener(const Vector4& position, const Vector4& forward, const Vector4& up, const Vector4& velocity,
                     float gain);
    // Any thread. Empty for another kind, with the maximum of effects alive,
    // or when the back end cannot make one.
    RefHolder<SAL_Effect> CreateEffect(std::int32_t kind);
    // Owner. Empty for a format voices do not take or when the back end
    // cannot make the voice. Initial data, when given, is queued as one
    // buffer of framesPerBuffer frames.
    RefHolder<SAL_Voice> CreateVoice(std::int32_t group, std::uint8_t flags, SAL_VoiceKind kind, SAL_Format format,
                                     std::uint32_t sampleRate, std::uint32_t bufferCount,
                                     std::uint32_t framesPerBuffer, const void* initialData);
    // Owner.
    void SetMasterVolume(float volume);
    float GetMasterVolume() const;
    // Owner.
    void Set3DParameters(float dopplerFactor, float dopplerVelocity, float speedOfSound);
    void Get3DParameters(float* dopplerFactor, float* dopplerVelocity, float* speedOfSound) const;
    // Owner. One step: deletes what was released, then lets the back end
    // apply changes, measure, limit and update its voices and effects, all
    // under the device lock.
    void Update();
    // "" when the device has no name.
    const char* GetDeviceName() const { return name_.CStr(); }
    // Owner. Four negative values switch the limiter off.
    void SetLimiter(float threshold, float second, float holdTime, float fourth);
    void GetLimiter(float* threshold, float* second, float* holdTime, float* fourth) const;
    // The platform's own objects; null where the back end has none.
    virtual void* GetNativeMasteringVoice() const = 0;
    virtual void* GetNativeEngine() = 0;

    bool IsOwnerThread() const;
    // The limiter's current gain of a voice group.
    float GetGroupGain(std::uint32_t group) const { return limiter_.GetGroupGain(group); }
    // Guards the effect lists and every effect's staged parameters.
    CriticalSection& GetLock() { return lock_; }

protected:
    // The limiter measures its steps on the clock.
    explicit SAL_Device(float speedOfSound, const SoundClock& clock = GetSoundClock());
    ~SAL_Device() override;

    // Releases each voice until it has left the voice list, then each
    // effect, and deletes whatever waits for deletion. Back ends call it
    // first in their destructors, while the platform objects that voices and
    // effects free on deletion still exist.
    void ReleaseVoicesAndEffects();

    // The back end's part of Update, on the owner thread under the lock.
    virtual void UpdatePlatform() = 0;
    // A new voice or effect with one reference, or null when the platform
    // cannot make it.
    virtual SAL_Voice* MakeVoice(const SAL_VoiceSetup& setup) = 0;
    virtual SAL_Effect* MakeEffect() = 0;
    virtual void StopMeter() = 0;

    // While the limiter is on: one limiter step on the record the back end
    // just measured, then every live voice gets its group's gain.
    void RunLimiter();
    // Hands the limiter's group gains to every live voice.
    void ApplyGroupGains();
    // Gives every live effect its staged parameters.
    void UpdateEffects();

    bool IsMasterChanged() const { return masterChanged_; }
    void ClearMasterChanged() { masterChanged_ = false; }
    bool IsListenerChanged() const { return listenerChanged_; }
    void ClearListenerChanged() { listenerChanged_ = false; }
    const SAL_Listener& GetListenerState() const { return listener_; }
    bool IsMeteringRequested() const { return meteringRequested_; }
    bool IsLimiterOn() const { return limiter_.IsOn(); }
    SAL_MeterData& GetMeterRecord() { return meterData_; }
    const std::vector<SAL_Voice*>& GetLiveVoices() const { return voices_; }

    void SetOutputFormat(SAL_SpeakerLayout layout, std::uint32_t sampleRate);
    void SetMaxEffects(std::uint32_t maxEffects) { maxEffects_ = maxEffects; }
    void SetDeviceName(const char* name) { name_.AssignCString(name); }

private:
    friend class SAL_Voice;
    friend class SAL_Effect;

    void RemoveVoice(SAL_Voice& voice);
    void DeferVoiceDeletion(SAL_Voice& voice);
    void QueueEffectDelete(SAL_Effect& effect);
    void DeleteReleased();

    std::uint64_t ownerThread_ = 0;
    const SoundClock& clock_;
    CriticalSection lock_;

    float masterVolume_ = 1.0f;
    bool masterChanged_ = true;
    SAL_Listener listener_;
    bool listenerChanged_ = true;
    float dopplerFactor_ = 1.0f;
    float dopplerVelocity_ = 1.0f;
    float speedOfSound_;

    OutputLimiter limiter_;
    SAL_MeterData meterData_;
    bool meteringRequested_ = false;

    std::vector<SAL_Voice*> voices_;
    std::vector<SAL_Effect*> effects_;
    // Under the lock: released effects, and voices whose last reference
    // went on another thread.
    std::vector<SAL_Effect*> releasedEffects_;
    std::vector<SAL_Voice*> releasedVoices_;

    String name_;
    SAL_SpeakerLayout speakerLayout_ = SAL_SPEAKERS_DEFAULT;
    std::uint32_t sampleRate_ = 0;
    std::uint32_t maxEffects_ = 0;
};
