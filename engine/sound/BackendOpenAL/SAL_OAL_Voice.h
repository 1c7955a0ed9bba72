#pragma once

#include "sound/SAL_Voice.h"

#include <AL/al.h>

#include <cstdint>
#include <vector>

class SAL_OAL_Device;

// A voice on one OpenAL source with a pool of OpenAL buffers, each either
// free or queued on the source. A plain voice is a source relative to the
// listener, panned by its x position; the others are placed in the world.
// No source attenuates by distance: the sound manager's own curve does.
class SAL_OAL_Voice final : public SAL_Voice
{
public:
    // Makes the buffers and the source on the owner thread; the device
    // refuses the voice when no source could be made.
    SAL_OAL_Voice(SAL_OAL_Device& device, const SAL_VoiceSetup& setup);
    ~SAL_OAL_Voice() override;

    bool HasSource() const { return source_ != 0; }
    // 0 without a source.
    ALuint GetSourceName() const { return source_; }

    std::uint32_t GetBufferCount() const override { return static_cast<std::uint32_t>(pool_.size()); }
    std::uint32_t GetQueuedBufferCount() override;
    std::uint32_t GetQueuedBufferFrames(std::uint32_t index) override;
    std::uint32_t GetFreeBufferCount() override;
    std::uint32_t GetFreeBufferFrames(std::uint32_t index) override;
    // The source's state; stopped without a source.
    SAL_VoiceState GetState() override;

protected:
    bool ApplyLooping(bool looping) override;
    void ApplyPlacement() override;
    void ApplyVolume(float applied) override;
    void ApplyPan() override;
    void ApplyPitch() override;
    void ApplyEffect(SAL_Effect* previous) override;
    bool DoSubmitBuffer(const void* data, std::uint32_t frames, bool mayGrow) override;
    bool DoHasFreeBuffer() override;
    void DoResetQueue() override;
    void DoPlay() override;
    void DoStop() override;
    void DoPause() override;
    void DoRewind() override;
    std::int32_t DoGetSampleOffset() override;
    void DoSetSampleOffset(std::uint32_t frames) override;

private:
    struct BufferEntry
    {
        ALuint name;
        std::uint32_t frames;
    };

    // A new buffer in the pool and at the end of the free list; false when
    // OpenAL makes none.
    bool AddBuffer();
    void CreateSource();
    void DeleteSource();
    // Moves the buffers the source has played to the end of the free list.
    void UpdateQueue();
    // The counting getters may be called on any thread; only the owner
    // touches the source.
    void UpdateQueueOnOwnerThread();
    void ControlSource(void (*control)(ALuint source));
    void SetSourcePosition();
    void SetConeAngles();
    void SetEffectSend();

    std::uint32_t FramesAt(const std::vector<std::uint32_t>& entries, std::uint32_t index) const;

    // Every buffer the voice owns; the free and queued lists hold indices
    // into it, the queued one in queue order.
    std::vector<BufferEntry> pool_;
    std::vector<std::uint32_t> free_;
    std::vector<std::uint32_t> queued_;
    ALuint source_ = 0;
};
