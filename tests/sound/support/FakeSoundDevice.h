#pragma once

#include "sound/SAL_Device.h"
#include "sound/SAL_Effect.h"
#include "sound/SAL_Voice.h"
#include "support/FakeSoundClock.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class FakeSoundDevice;

// Deletions of a fake device's voices and effects; outlives the device.
struct FakeTally
{
    std::atomic<int> voicesDeleted{0};
    std::atomic<int> effectsDeleted{0};
};

// A voice that keeps its buffers as frame counts and records what the
// shared rules hand to the platform.
class FakeVoice : public SAL_Voice
{
public:
    FakeVoice(FakeSoundDevice& device, const SAL_VoiceSetup& setup);
    ~FakeVoice() override;

    using SAL_Voice::GetAppliedVolume;

    std::uint32_t GetBufferCount() const override { return bufferCount_; }
    std::uint32_t GetQueuedBufferCount() override { return static_cast<std::uint32_t>(queued_.size()); }
    std::uint32_t GetQueuedBufferFrames(std::uint32_t index) override;
    std::uint32_t GetFreeBufferCount() override { return bufferCount_ - GetQueuedBufferCount(); }
    std::uint32_t GetFreeBufferFrames(std::uint32_t index) override;
    SAL_VoiceState GetState() override { return state_; }

    // The platform played the first queued buffer.
    void FinishBuffer();
    // The platform ran out of buffers and stopped.
    void PlayOut();

    // What reached the platform.
    std::vector<float> handedVolumes;
    int placements = 0;
    int panChanges = 0;
    int pitchChanges = 0;
    int effectChanges = 0;
    bool refuseLooping = false;
    // The frames of every buffer queued, and the transport calls in order:
    // "Play", "Stop", "Pause", "Rewind", "ResetQueue", "SetSampleOffset".
    std::vector<std::uint32_t> submitted;
    std::vector<std::string> controls;

protected:
    bool ApplyLooping(bool) override { return !refuseLooping; }
    void ApplyPlacement() override { ++placements; }
    void ApplyVolume(float applied) override { handedVolumes.push_back(applied); }
    void ApplyPan() override { ++panChanges; }
    void ApplyPitch() override { ++pitchChanges; }
    void ApplyEffect(SAL_Effect*) override { ++effectChanges; }
    bool DoSubmitBuffer(const void* data, std::uint32_t frames, bool mayGrow) override;
    bool DoHasFreeBuffer() override { return GetFreeBufferCount() > 0; }
    void DoResetQueue() override;
    void DoPlay() override;
    void DoStop() override;
    void DoPause() override;
    void DoRewind() override;
    std::int32_t DoGetSampleOffset() override { return static_cast<std::int32_t>(offset_); }
    void DoSetSampleOffset(std::uint32_t frames) override;

private:
    std::shared_ptr<FakeTally> tally_;
    std::uint32_t bufferCount_;
    std::vector<std::uint32_t> queued_;
    SAL_VoiceState state_ = SAL_VOICE_STATE_INITIAL;
    std::uint32_t offset_ = 0;
};

// An effect that records the parameters it was given.
class FakeEffect : public SAL_Effect
{
public:
    explicit FakeEffect(FakeSoundDevice& device);
    ~FakeEffect() override;

    std::vector<SAL_EffectParameters> applied;

protected:
    void ApplyParameters() override { applied.push_back(GetCurrentParameters()); }

private:
    std::shared_ptr<FakeTally> tally_;
};

// A stereo device at 44100 Hz whose meter measures what the test puts in
// nextMeasure and whose Update runs the limiter. Constructed on the test's
// thread, which owns it.
class FakeSoundDevice : public SAL_Device
{
public:
    static constexpr float kSpeedOfSound = 343.3f;

    explicit FakeSoundDevice(const SoundClock& clock = GetSoundClock());
    ~FakeSoundDevice() override;

    void* GetNativeMasteringVoice() const override { return nullptr; }
    void* GetNativeEngine() override { return nullptr; }

    using SAL_Device::GetLiveVoices;
    using SAL_Device::SetMaxEffects;

    // What the device held at its last Update, recorded on its own thread.
    struct Seen
    {
        int updates = 0;
        float masterVolume = 0.0f;
        float dopplerFactor = 0.0f;
        float dopplerVelocity = 0.0f;
        float speedOfSound = 0.0f;
        SAL_Listener listener;
        float limiter[4] = {};
    };

    SAL_MeterData nextMeasure;
    Seen seen;
    bool meterRunning = false;
    int meterStarts = 0;
    int meterStops = 0;
    bool refuseVoices = false;
    bool refuseEffects = false;
    // Runs on the device's thread as an effect is made.
    std::function<void()> beforeEffect;
    std::shared_ptr<FakeTally> tally = std::make_shared<FakeTally>();

protected:
    bool IsMeterRunning() const override { return meterRunning; }
    void StartMeter() override;
    void StopMeter() override;
    void UpdatePlatform() override;
    SAL_Voice* MakeVoice(const SAL_VoiceSetup& setup) override;
    SAL_Effect* MakeEffect() override;
};

// The fake device as a holder, the way the back-end factory hands devices out.
RefHolder<FakeSoundDevice> MakeFakeSoundDevice(const SoundClock& clock = GetSoundClock());

// A clock that stands where the test puts it; one tick per millisecond.
