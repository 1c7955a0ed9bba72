/*
 * Applies the rules the back ends share before a change reaches the platform. Property setters
 * other than SetGroupGain do nothing off the owner thread; the rest store the new state first and
 * then call the Apply hook, so the hook can read it through the getters. Looping goes the other
 * way round and is stored once the hook has accepted it. The caller's volume and the group gain
 * meet in one applied volume.
 */
#include "sound/SAL_Voice.h"

#include "sound/SAL_Device.h"
#include "sound/SAL_Effect.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
    constexpr std::uint32_t kLastGroup = 4;
    constexpr float kMinConeAngle = 0.017453292f;
    constexpr double kFullTurn = 6.283185307179;
    constexpr float kFullTurnStored = 6.2831855f;

    // The stored float lies slightly above the double it is compared with, so a full turn passed
    // in again comes back unchanged.
    float LimitToFullTurn(float angle)
    {
        return angle > kFullTurn ? kFullTurnStored : angle;
    }
}

// The group is made unsigned before the minimum is taken, so -1 becomes 4294967295 and ends as
// group 4.
SAL_Voice::SAL_Voice(SAL_Device& device, const SAL_VoiceSetup& setup)
    : device_(device),
      group_(std::min(static_cast<std::uint32_t>(setup.group), kLastGroup)),
      flags_(setup.flags),
      kind_(setup.kind),
      format_(setup.format),
      sampleRate_(setup.sampleRate),
      framesPerBuffer_(setup.framesPerBuffer),
      coneInner_(kFullTurnStored),
      coneOuter_(kFullTurnStored)
{
}

SAL_Voice::~SAL_Voice()
{
    // The back end's part of the voice is already destroyed here, so the removal must not call the
    // voice's hooks.
    device_.RemoveVoice(*this);
}

std::int32_t SAL_Voice::Release()
{
    // Kept in a local because the voice may be gone by the time the count is returned.
    const std::int32_t left = DecrementRef();
    if (left == 0)
    {
        if (IsOwnerThread())
            delete this;
        else
            device_.DeferVoiceDeletion(*this);
    }
    return left;
}

bool SAL_Voice::IsOwnerThread() const
{
    return device_.IsOwnerThread();
}

void SAL_Voice::SetLooping(bool looping)
{
    if (IsOwnerThread() && looping != looping_ && ApplyLooping(looping))
        looping_ = looping;
}

void SAL_Voice::Set3D(const Vector4& position, const Vector4& direction, const Vector4& velocity)
{
    if (!IsOwnerThread())
        return;
    position_ = position;
    direction_ = direction;
    velocity_ = velocity;
    ApplyPlacement();
}

void SAL_Voice::SetCone(float inner, float outer)
{
    if (!IsOwnerThread() || kind_ != SAL_VOICE_3D_CONE)
        return;
    // Raising comes before limiting, which keeps inner no larger than outer: 7 and 1 become 7 and
    // 7, then both 6.2831855.
    inner = std::max(inner, kMinConeAngle);
    outer = std::max(outer, inner);
    coneInner_ = LimitToFullTurn(inner);
    coneOuter_ = LimitToFullTurn(outer);
    ApplyPlacement();
}

void SAL_Voice::SetVolume(float volume)
{
    if (!IsOwnerThread())
        return;
    volume_ = volume;
    RecomputeAppliedVolume();
}

void SAL_Voice::SetPan(float pan)
{
    // A skipped pan is not stored, so small steps add up: from 0, a call with 0.00006 is dropped
    // and the next with 0.00012 goes through.
    if (!IsOwnerThread() || kind_ != SAL_VOICE_PLAIN || std::fabs(pan - pan_) <= kChangeTolerance)
        return;
    pan_ = pan;
    ApplyPan();
}

void SAL_Voice::SetPitch(float pitch)
{
    if (!IsOwnerThread() || std::fabs(pitch - pitch_) <= kChangeTolerance)
        return;
    pitch_ = pitch;
    ApplyPitch();
}

void SAL_Voice::SetEffect(const RefHolder<SAL_Effect>& effect)
{
    if (!IsOwnerThread())
        return;
    // The previous effect stays alive until the back end has detached it.
    RefHolder<SAL_Effect> previous = std::exchange(effect_, effect);
    ApplyEffect(previous.Get());
}

bool SAL_Voice::SubmitBuffer(const void* data, std::int32_t frames, bool mayGrow)
{
    if (!IsOwnerThread())
        return false;
    // Resolved before the zero check, because a voice may have been set up with 0 frames per
    // buffer.
    const std::uint32_t count = frames == kWholeBuffer ? framesPerBuffer_ : static_cast<std::uint32_t>(frames);
    if (data == nullptr || count == 0)
        return false;
    return DoSubmitBuffer(data, count, mayGrow);
}

bool SAL_Voice::HasFreeBuffer()
{
    return IsOwnerThread() && DoHasFreeBuffer();
}

void SAL_Voice::ResetQueue()
{
    if (IsOwnerThread())
        DoResetQueue();
}

void SAL_Voice::Play()
{
    if (IsOwnerThread())
        DoPlay();
}

void SAL_Voice::Stop()
{
    if (IsOwnerThread())
        DoStop();
}

void SAL_Voice::Pause()
{
    if (IsOwnerThread())
        DoPause();
}

void SAL_Voice::Rewind()
{
    if (IsOwnerThread())
        DoRewind();
}

std::int32_t SAL_Voice::GetSampleOffset()
{
    return IsOwnerThread() ? DoGetSampleOffset() : -1;
}

void SAL_Voice::SetSampleOffset(std::uint32_t frames)
{
    if (IsOwnerThread())
        DoSetSampleOffset(frames);
}

void SAL_Voice::SetGroupGain(float gain)
{
    groupGain_ = gain;
    RecomputeAppliedVolume();
}

float SAL_Voice::ComputeAppliedVolume() const
{
    // Only the product is clamped, so a volume above 1 can make up for a low group gain: 2 * 0.25
    // gives 0.5.
    return std::clamp(volume_ * groupGain_, 0.0f, 1.0f);
}

float SAL_Voice::RefreshAppliedVolume()
{
    groupGain_ = device_.GetGroupGain(group_);
    appliedVolume_ = ComputeAppliedVolume();
    return appliedVolume_;
}

void SAL_Voice::RecomputeAppliedVolume()
{
    const float applied = ComputeAppliedVolume();
    // Volume and group gain are already stored at this point, so changes too small to hand over
    // still count towards the next comparison.
    if (std::fabs(applied - appliedVolume_) <= kChangeTolerance)
        return;
    appliedVolume_ = applied;
    ApplyVolume(applied);
}
