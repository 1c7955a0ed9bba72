#pragma once

#include "sound/SAL_Voice.h"

#include <FAudio.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class SAL_XAudio2_Device;
class SAL_XAudio2_Effect;

// A voice on an XAudio2 source voice, made on the first Play, Rewind or
// SetSampleOffset. The voice keeps its own pool of PCM buffers; a buffer is
// free, or queued in order. The engine reports the end of each buffer it
// was given on its mixing thread, and the sound thread moves buffers it
// has no end left to wait for back to the free list when it next looks.
// 3D voices are placed by X3DAudio, with a Doppler-shifted frequency ratio;
// plain voices are panned.
class SAL_XAudio2_Voice final : public SAL_Voice
{
public:
    static constexpr float kMaxFrequencyRatio = 3.0f;
    static constexpr float kMinDopplerRatio = 0.1f;
    // A playing voice whose platform queue stays empty this long stops.
    static constexpr double kDrainSeconds = 0.075;

    SAL_XAudio2_Voice(SAL_XAudio2_Device& device, const SAL_VoiceSetup& setup);
    ~SAL_XAudio2_Voice() override;

    std::uint32_t GetBufferCount() const override { return static_cast<std::uint32_t>(pool_.size()); }
    std::uint32_t GetQueuedBufferCount() override;
    std::uint32_t GetQueuedBufferFrames(std::uint32_t index) override;
    std::uint32_t GetFreeBufferCount() override;
    std::uint32_t GetFreeBufferFrames(std::uint32_t index) override;
    // The voice's own state; a playing voice stops once its platform queue
    // stayed empty for the drain time.
    SAL_VoiceState GetState() override;

    // Places a 3D voice again with the device's listener and Doppler
    // factor; nothing for plain voices or before the source voice exists.
    void Update3D();

    bool IsStreaming() const { return streaming_; }
    FAudioSourceVoice* GetSourceVoice() const { return source_; }
    float GetDopplerRatio() const { return dopplerRatio_; }

protected:
    bool ApplyLooping(bool looping) override;
    void ApplyPlacement() override { Update3D(); }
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
    struct BufferRecord
    {
        ~BufferRecord();

        std::uint32_t byteCount = 0;
        std::uint32_t capacity = 0;
        std::uint8_t* storage = nullptr;
        // Queued while no source voice exists to take it.
        bool awaitingVoice = false;
        // Times the platform was given the buffer and has not reported its
        // end; the mixing thread counts the ends down. The end of a flushed
        // buffer comes at the platform's next pass, when the buffer may be
        // queued again already, so a mark would take the new submission
        // for finished.
        std::atomic<std::uint32_t> unfinished{0};
        FAudioBuffer buffer{};

        bool IsDone() const { return !awaitingVoice && unfinished.load(std::memory_order_acquire) == 0; }
    };

    // Shared by every voice: counts a buffer's end.
    static FAudioVoiceCallback* SharedCallback();
    static void OnBufferEnd(FAudioVoiceCallback* callback, void* context);

    SAL_XAudio2_Device& Device() const;
    std::uint32_t BytesPerFrame() const;
    BufferRecord* AddRecord();
    // Moves done buffers to the end of the free list and counts their
    // frames as played.
    void UpdateQueue();
    void UpdateQueueOnOwnerThread();
    std::uint32_t FramesAt(const std::vector<BufferRecord*>& records, std::uint32_t index) const;
    void CreateSourceVoice();
    void DestroySourceVoice();
    void SubmitQueued();
    void SubmitRecord(BufferRecord& record);
    // After the source voice went, no end of a buffer will be reported.
    void ForgetPlatformBuffers();
    std::uint64_t SamplesPlayed() const;
    // The position counts from the frame given on.
    void RestartPositionAt(std::uint32_t frame);
    void ApplyFrequencyRatio();
    void ApplyPanMatrix();
    void AttachEffect();

    bool streaming_;
    SAL_VoiceState state_ = SAL_VOICE_STATE_INITIAL;
    std::uint64_t emptyQueueTime_ = 0;
    // Subtracted from the frames the platform voice played: the frames of
    // the buffers done since, less the frame a restart began at.
    std::int64_t sampleBase_ = 0;
    float dopplerRatio_ = 1.0f;
    FAudioSourceVoice* source_ = nullptr;
    std::vector<std::unique_ptr<BufferRecord>> pool_;
    std::vector<BufferRecord*> free_;
    std::vector<BufferRecord*> queued_;
};
