/*
 * Streams a voice's sound through one OpenAL source fed from a pool of buffers. DoSubmitBuffer
 * takes the index at the front of the free list, fills that buffer and queues it; UpdateQueue
 * later moves played buffers to the back of the free list. CreateSource copies the voice's whole
 * state to the source, and the Apply methods then pass on single changes. Without a source, the
 * controls do nothing and the queries give fixed answers.
 */
#include "sound/BackendOpenAL/SAL_OAL_Voice.h"

#include "sound/BackendOpenAL/OpenALApi.h"
#include "sound/BackendOpenAL/SAL_OAL_Device.h"
#include "sound/BackendOpenAL/SAL_OAL_Effect.h"

#include <algorithm>
#include <numeric>

namespace
{
    // Listener-relative plain voices sit within a unit of the listener;
    // world voices never reach their distance limits. Either way the
    // rolloff factor of 0 leaves distance attenuation to the caller.
    constexpr float kPlainReferenceDistance = 0.05f;
    // In both pairs the maximum lies 1 above the reference distance, so the linear distance model
    // has a nonzero range to divide by.
    constexpr float kPlainMaxDistance = 1.05f;
    constexpr float kWorldReferenceDistance = 2048.0f;
    constexpr float kWorldMaxDistance = 2049.0f;
    // 0.15915494 is 1 / (2 * pi), so the factor is about 57.29578: an angle of 1.5707963 radians
    // becomes 90 degrees.
    constexpr float kRadiansToDegrees = 360.0f * 0.15915494f;
}

SAL_OAL_Voice::SAL_OAL_Voice(SAL_OAL_Device& device, const SAL_VoiceSetup& setup) : SAL_Voice(device, setup)
{
    // On another thread the voice stays without buffers and source, and HasSource answers false.
    if (!device.IsOwnerThread())
        return;
    for (std::uint32_t i = 0; i < setup.bufferCount; ++i)
    {
        // The first failure ends the loop, and the voice goes on with the buffers it has.
        if (!AddBuffer())
            break;
    }
    CreateSource();
}

SAL_OAL_Voice::~SAL_OAL_Voice()
{
    // The source goes first, because OpenAL refuses to delete a buffer that is still queued on a
    // source.
    DeleteSource();
    for (const BufferEntry& entry : pool_)
        alDeleteBuffers(1, &entry.name);
    alGetError();
}

bool SAL_OAL_Voice::AddBuffer()
{
    ALuint name = 0;
    alGenBuffers(1, &name);
    alGetError();
    if (name == 0)
        return false;
    // The size before the push is the index of the new entry: with three buffers in the pool, the
    // new one is 3. Its frame count is the nominal one until DoSubmitBuffer stores the real one.
    free_.push_back(static_cast<std::uint32_t>(pool_.size()));
    pool_.push_back(BufferEntry{name, GetFramesPerBuffer()});
    return true;
}

void SAL_OAL_Voice::CreateSource()
{
    if (source_ != 0)
        return;
    alGenSources(1, &source_);
    alGetError();
    if (source_ == 0)
        return;

    const bool plain = GetKind() == SAL_VOICE_PLAIN;
    alSourcei(source_, AL_SOURCE_RELATIVE, plain ? AL_TRUE : AL_FALSE);
    alSourcef(source_, AL_REFERENCE_DISTANCE, plain ? kPlainReferenceDistance : kWorldReferenceDistance);
    alSourcef(source_, AL_MAX_DISTANCE, plain ? kPlainMaxDistance : kWorldMaxDistance);
    alSourcef(source_, AL_ROLLOFF_FACTOR, 0.0f);
    alSourcef(source_, AL_PITCH, GetPitch());
    SetSourcePosition();
    const Vector4& velocity = GetVelocity();
    const Vector4& direction = GetDirection();
    alSource3f(source_, AL_VELOCITY, velocity.x, velocity.y, velocity.z);
    alSource3f(source_, AL_DIRECTION, direction.x, direction.y, direction.z);
    alSourcei(source_, AL_LOOPING, IsLooping() ? AL_TRUE : AL_FALSE);
    alSourcef(source_, AL_GAIN, RefreshAppliedVolume());
    SetConeAngles();
    for (std::uint32_t index : queued_)
        alSourceQueueBuffers(source_, 1, &pool_[index].name);
    SetEffectSend();
    alGetError();
}

void SAL_OAL_Voice::DeleteSource()
{
    if (source_ == 0)
        return;
    // The order matters: OpenAL detaches the queue only from a source that is not playing or
    // paused, and the buffers are free for deletion only once detached. Clearing the send lets go
    // of the effect slot.
    alSourceStop(source_);
    alSource3i(source_, AL_AUXILIARY_SEND_FILTER, 0, 0, AL_FILTER_NULL);
    alSourcei(source_, AL_BUFFER, 0);
    alDeleteSources(1, &source_);
    alGetError();
    source_ = 0;
}

// Without a source nothing will ever play the queued buffers, so they all count as free at once.
// Otherwise played buffers leave from the head of the queue: with queued_ {2, 0, 1} and two
// processed, free_ gains 2 and then 0, and queued_ becomes {1}.
void SAL_OAL_Voice::UpdateQueue()
{
    if (source_ == 0)
    {
        free_.insert(free_.end(), queued_.begin(), queued_.end());
        queued_.clear();
        return;
    }
    if (queued_.empty())
        return;
    ALint processed = 0;
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
    alGetError();
    for (ALint i = 0; i < processed; ++i)
    {
        ALuint name = 0;
        alSourceUnqueueBuffers(source_, 1, &name);
        alGetError();
        const auto found = std::find_if(queued_.begin(), queued_.end(),
                                        [this, name](std::uint32_t index) { return pool_[index].name == name; });
        // A name still 0 means OpenAL gave nothing back; the lists then stay as they are.
        if (name == 0 || found == queued_.end())
            continue;
        free_.push_back(*found);
        queued_.erase(found);
    }
}

void SAL_OAL_Voice::UpdateQueueOnOwnerThread()
{
    if (GetDevice().IsOwnerThread())
        UpdateQueue();
}

// The index is a position in the given list, not in the pool: with free_ {2, 0}, index 0 reads
// pool_[2]. A position past the end answers 0.
std::uint32_t SAL_OAL_Voice::FramesAt(const std::vector<std::uint32_t>& entries, std::uint32_t index) const
{
    return index < entries.size() ? pool_[entries[index]].frames : 0;
}

std::uint32_t SAL_OAL_Voice::GetQueuedBufferCount()
{
    UpdateQueueOnOwnerThread();
    return static_cast<std::uint32_t>(queued_.size());
}

std::uint32_t SAL_OAL_Voice::GetQueuedBufferFrames(std::uint32_t index)
{
    UpdateQueueOnOwnerThread();
    return FramesAt(queued_, index);
}

std::uint32_t SAL_OAL_Voice::GetFreeBufferCount()
{
    UpdateQueueOnOwnerThread();
    return static_cast<std::uint32_t>(free_.size());
}

std::uint32_t SAL_OAL_Voice::GetFreeBufferFrames(std::uint32_t index)
{
    UpdateQueueOnOwnerThread();
    return FramesAt(free_, index);
}

SAL_VoiceState SAL_OAL_Voice::GetState()
{
    if (source_ == 0)
        return SAL_VOICE_STATE_STOPPED;
    // 0 is none of OpenAL's state values, so a failed query ends in the default case as unknown.
    ALint state = 0;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    alGetError();
    switch (state)
    {
    case AL_INITIAL:
        return SAL_VOICE_STATE_INITIAL;
    case AL_PLAYING:
        return SAL_VOICE_STATE_PLAYING;
    case AL_PAUSED:
        return SAL_VOICE_STATE_PAUSED;
    case AL_STOPPED:
        return SAL_VOICE_STATE_STOPPED;
    default:
        return SAL_VOICE_STATE_UNKNOWN;
    }
}

bool SAL_OAL_Voice::ApplyLooping(bool looping)
{
    if (source_ != 0)
    {
        alSourcei(source_, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
        alGetError();
    }
    return true;
}

void SAL_OAL_Voice::ApplyPlacement()
{
    if (source_ == 0)
        return;
    SetSourcePosition();
    const Vector4& velocity = GetVelocity();
    const Vector4& direction = GetDirection();
    alSource3f(source_, AL_VELOCITY, velocity.x, velocity.y, velocity.z);
    alSource3f(source_, AL_DIRECTION, direction.x, direction.y, direction.z);
    SetConeAngles();
    alGetError();
}

void SAL_OAL_Voice::ApplyVolume(float applied)
{
    if (source_ == 0)
        return;
    alSourcef(source_, AL_GAIN, applied);
    alGetError();
}

void SAL_OAL_Voice::ApplyPan()
{
    if (source_ == 0)
        return;
    SetSourcePosition();
    alGetError();
}

void SAL_OAL_Voice::ApplyPitch()
{
    if (source_ == 0)
        return;
    alSourcef(source_, AL_PITCH, GetPitch());
    alGetError();
}

void SAL_OAL_Voice::ApplyEffect(SAL_Effect*)
{
    if (source_ == 0)
        return;
    SetEffectSend();
    alGetError();
}

void SAL_OAL_Voice::SetSourcePosition()
{
    const Vector4& position = GetPosition();
    // Pan is a shift along x: position x 0 with pan -0.5 puts the source at -0.5. Pan and position
    // share one OpenAL property, so ApplyPan and ApplyPlacement both come through here.
    alSource3f(source_, AL_POSITION, position.x + GetPan(), position.y, position.z);
}

void SAL_OAL_Voice::SetConeAngles()
{
    // Other kinds keep OpenAL's default cone of 360 degrees, which sounds equally in all
    // directions.
    if (GetKind() != SAL_VOICE_3D_CONE)
        return;
    alSourcef(source_, AL_CONE_INNER_ANGLE, GetConeInnerAngle() * kRadiansToDegrees);
    alSourcef(source_, AL_CONE_OUTER_ANGLE, GetConeOuterAngle() * kRadiansToDegrees);
}

void SAL_OAL_Voice::SetEffectSend()
{
    const auto* effect = static_cast<const SAL_OAL_Effect*>(GetEffect().Get());
    // Slot 0 is OpenAL's null slot, so a voice without an effect has its send switched off by the
    // same call.
    const ALuint slot = effect != nullptr ? effect->GetSlotName() : 0;
    alSource3i(source_, AL_AUXILIARY_SEND_FILTER, static_cast<ALint>(slot), 0, AL_FILTER_NULL);
}

bool SAL_OAL_Voice::DoSubmitBuffer(const void* data, std::uint32_t frames, bool mayGrow)
{
    // Played buffers are taken back first, so the pool grows only when every buffer is still
    // waiting or playing.
    UpdateQueue();
    if (mayGrow && free_.empty())
        AddBuffer();
    if (free_.empty())
        return false;
    const std::uint32_t index = free_.front();
    free_.erase(free_.begin());
    // This reference must be taken after AddBuffer, whose push may move the pool's storage.
    BufferEntry& entry = pool_[index];
    entry.frames = frames;
    const std::uint32_t bytesPerFrame = SAL_GetFormatBytesPerFrame(GetFormat());
    // OpenAL takes sizes below 2 GB only, in whole frames.
    const std::uint64_t maxFrames = 0x7FFFFFFFu / bytesPerFrame;
    // With 4 bytes per frame the limit is 536870911 frames, or 2147483644 bytes. The product is
    // formed in 64 bits, so it cannot wrap before the cast.
    const std::uint64_t bytes = std::min<std::uint64_t>(frames, maxFrames) * bytesPerFrame;
    // OpenAL copies the samples during this call, so the caller may reuse its memory afterwards.
    alBufferData(entry.name, SAL_GetFormatALFormat(GetFormat()), data, static_cast<ALsizei>(bytes),
                 static_cast<ALsizei>(GetSampleRate()));
    alGetError();
    queued_.push_back(index);
    if (source_ != 0)
    {
        alSourceQueueBuffers(source_, 1, &entry.name);
        alGetError();
    }
    return true;
}

bool SAL_OAL_Voice::DoHasFreeBuffer()
{
    UpdateQueue();
    return !free_.empty();
}

// Marks every buffer free in pool order, so a pool of four gives free_ {0, 1, 2, 3}.
void SAL_OAL_Voice::DoResetQueue()
{
    free_.resize(pool_.size());
    std::iota(free_.begin(), free_.end(), 0u);
    queued_.clear();
    if (source_ == 0)
        return;
    // Detaches the queue of a stopped or initial source; OpenAL refuses it
    // on a playing or paused one.
    alSourcei(source_, AL_BUFFER, 0);
    alGetError();
}

// The four transport controls share this test for a source and differ only in the OpenAL function
// they pass.
void SAL_OAL_Voice::ControlSource(void (*control)(ALuint source))
{
    if (source_ == 0)
        return;
    control(source_);
    alGetError();
}

void SAL_OAL_Voice::DoPlay()
{
    ControlSource(alSourcePlay);
}

void SAL_OAL_Voice::DoStop()
{
    ControlSource(alSourceStop);
}

void SAL_OAL_Voice::DoPause()
{
    ControlSource(alSourcePause);
}

void SAL_OAL_Voice::DoRewind()
{
    ControlSource(alSourceRewind);
}

std::int32_t SAL_OAL_Voice::DoGetSampleOffset()
{
    // -1 tells a missing source apart from a real offset of 0. OpenAL counts the offset from the
    // start of the queue, including played buffers not yet unqueued, so it drops when UpdateQueue
    // removes them.
    if (source_ == 0)
        return -1;
    ALint offset = 0;
    alGetSourcei(source_, AL_SAMPLE_OFFSET, &offset);
    alGetError();
    return offset;
}

void SAL_OAL_Voice::DoSetSampleOffset(std::uint32_t frames)
{
    if (source_ == 0)
        return;
    // The cap keeps a large offset from turning negative in OpenAL's signed parameter.
    alSourcei(source_, AL_SAMPLE_OFFSET, static_cast<ALint>(std::min<std::uint32_t>(frames, 0x7FFFFFFF)));
    alGetError();
}
