#pragma once

#include "core/RefCounted.h"
#include "core/RefHolder.h"
#include "core/Vector4.h"
#include "sound/SAL_Format.h"
#include "sound/SAL_VoiceKind.h"
#include "sound/SAL_VoiceSetup.h"
#include "sound/SAL_VoiceState.h"

#include <cstdint>

class SAL_Device;
class SAL_Effect;

// One playing stream of PCM buffers on a device, with its volume, pan,
// pitch, 3D placement and an optional reverb send. Operations marked
// "owner" follow the device's owner-thread rule (see SAL_Device); the
// property setters keep the rules both back ends share and hand the result
// to the back end through the Apply hooks.
class SAL_Voice : public RefCounted
{
public:
    // Frame count of SubmitBuffer meaning "frames per buffer".
    static constexpr std::int32_t kWholeBuffer = -1;

    // The last release deletes the voice on the owner thread; on another
    // thread the deletion waits for the device's next Update, so the device
    // never lists a deleted voice.
    std::int32_t Release() override;

    SAL_VoiceKind GetKind() const { return kind_; }
    bool IsLooping() const { return looping_; }
    SAL_Format GetFormat() const { return format_; }
    std::uint32_t GetSampleRate() const { return sampleRate_; }
    std::uint32_t GetFramesPerBuffer() const { return framesPerBuffer_; }
    // Buffers owned, free or queued.
    virtual std::uint32_t GetBufferCount() const = 0;
    // The queue counts first move finished buffers to the free list. Frame
    // counts are 0 for an index out of range.
    virtual std::uint32_t GetQueuedBufferCount() = 0;
    virtual std::uint32_t GetQueuedBufferFrames(std::uint32_t index) = 0;
    virtual std::uint32_t GetFreeBufferCount() = 0;
    virtual std::uint32_t GetFreeBufferFrames(std::uint32_t index) = 0;
    // The caller's volume, not the applied one.
    float GetVolume() const { return volume_; }
    float GetPan() const { return pan_; }
    float GetPitch() const { return pitch_; }
    const Vector4& GetPosition() const { return position_; }
    const Vector4& GetDirection() const { return direction_; }
    const Vector4& GetVelocity() const { return velocity_; }
    // Radians.
    float GetConeInnerAngle() const { return coneInner_; }
    float GetConeOuterAngle() const { return coneOuter_; }
    RefHolder<SAL_Effect> GetEffect() const { return effect_; }

    // Owner. The back end may refuse a change (see ApplyLooping).
    void SetLooping(bool looping);
    // Owner. Stores all three and re-places the voice at once.
    void Set3D(const Vector4& position, const Vector4& direction, const Vector4& velocity);
    // Owner; cone voices only. Inner at least 1 degree, outer at least inner,
    // neither above a full turn.
    void SetCone(float inner, float outer);
    // Owner. The platform gets volume x group gain, clamped to 0..1.
    void SetVolume(float volume);
    // Owner; plain voices only; -1 left .. 1 right.
    void SetPan(float pan);
    // Owner. A frequency ratio, not clamped.
    void SetPitch(float pitch);
    // Owner. The holder may be empty, which detaches the effect.
    void SetEffect(const RefHolder<SAL_Effect>& effect);
    virtual SAL_VoiceState GetState() = 0;
    // Owner. Copies frames x bytes-per-frame bytes into the first free buffer
    // (a new one when none is free and mayGrow is set) and queues it. False
    // for null data, zero frames or no free buffer.
    bool SubmitBuffer(const void* data, std::int32_t frames, bool mayGrow);
    // Owner.
    bool HasFreeBuffer();
    // Owner: every buffer becomes free.
    void ResetQueue();
    // Owner.
    void Play();
    void Stop();
    void Pause();
    void Rewind();
    // Owner; -1 on another thread.
    std::int32_t GetSampleOffset();
    void SetSampleOffset(std::uint32_t frames);

    // The device's limiter gain for this voice's group; any thread.
    void SetGroupGain(float gain);
    std::uint32_t GetGroup() const { return group_; }
    std::uint8_t GetFlags() const { return flags_; }

protected:
    // A change of pan, pitch, applied volume or Doppler ratio no larger than
    // this is not handed to the platform.
    static constexpr float kChangeTolerance = 0.0001f;

    SAL_Voice(SAL_Device& device, const SAL_VoiceSetup& setup);
    ~SAL_Voice() override;

    SAL_Device& GetDevice() const { return device_; }
    // Volume x group gain, clamped to 0..1, as last handed to the platform.
    float GetAppliedVolume() const { return appliedVolume_; }
    // Takes the device's current gain of the group and recomputes the
    // applied volume without handing it over: for a back end creating its
    // platform voice, which always hands it over itself.
    float RefreshAppliedVolume();

    // Each hook runs on the owner thread after the shared rules passed.
    // True when the back end takes the new looping flag.
    virtual bool ApplyLooping(bool looping) = 0;
    virtual void ApplyPlacement() = 0;
    virtual void ApplyVolume(float applied) = 0;
    virtual void ApplyPan() = 0;
    virtual void ApplyPitch() = 0;
    // The new effect is already stored; previous is the one detached.
    virtual void ApplyEffect(SAL_Effect* previous) = 0;
    // frames is resolved and non-zero, data non-null.
    virtual bool DoSubmitBuffer(const void* data, std::uint32_t frames, bool mayGrow) = 0;
    virtual bool DoHasFreeBuffer() = 0;
    virtual void DoResetQueue() = 0;
    virtual void DoPlay() = 0;
    virtual void DoStop() = 0;
    virtual void DoPause() = 0;
    virtual void DoRewind() = 0;
    virtual std::int32_t DoGetSampleOffset() = 0;
    virtual void DoSetSampleOffset(std::uint32_t frames) = 0;

private:
    friend class SAL_Device;

    bool IsOwnerThread() const;
    float ComputeAppliedVolume() const;
    void RecomputeAppliedVolume();

    SAL_Device& device_;
    std::uint32_t group_;
    std::uint8_t flags_;
    SAL_VoiceKind kind_;
    SAL_Format format_;
    std::uint32_t sampleRate_;
    std::uint32_t framesPerBuffer_;
    Vector4 position_;
    Vector4 direction_{1.0f, 0.0f, 0.0f, 0.0f};
    Vector4 velocity_;
    float coneInner_;
    float coneOuter_;
    float volume_ = 1.0f;
    float groupGain_ = 1.0f;
    float appliedVolume_ = 1.0f;
    float pan_ = 0.0f;
    float pitch_ = 1.0f;
    bool looping_ = false;
    RefHolder<SAL_Effect> effect_;
};
