#pragma once

#include "sound/BackendOpenAL/SoundOutput.h"
#include "sound/SAL_Device.h"

#include <AL/alc.h>

#include <cstdint>
#include <memory>

class OutputPump;

// The OpenAL device: one loopback device of OpenAL Soft with one context,
// made current for the whole process. OpenAL places, Doppler-shifts and
// mixes the voices; the device renders the mix itself on every Update,
// measures each channel's unclipped peak and hands the frames to the sound
// output chosen at start-up (SoundOutput.h). Reverb effects exist when the
// device has the EFX extension.
class SAL_OAL_Device final : public SAL_Device
{
public:
    static constexpr float kSpeedOfSound = 343.3f;

    // The output and the limiter's clock are fixed for the device's life.
    explicit SAL_OAL_Device(const SoundOutputChoice& output = GetSoundOutput(),
                            const SoundClock& clock = GetSoundClock());
    ~SAL_OAL_Device() override;

    // Owner. Device index -1 (stored as 0) or an index of the output device
    // list opens the device; a larger index opens nothing. The speaker
    // layout chooses the channels rendered; GetSpeakerLayout then answers
    // the layout they make. False when nothing can be opened, the context
    // cannot be made or made current, or the output cannot be opened.
    bool Create(std::int32_t deviceIndex, std::int32_t speakerLayout, std::uint32_t sampleRate,
                std::uint32_t maxMonoSources, std::uint32_t maxStereoSources);

    void* GetNativeMasteringVoice() const override { return nullptr; }
    void* GetNativeEngine() override { return nullptr; }

    ALCdevice* GetDeviceHandle() const { return device_; }
    std::int32_t GetDeviceIndex() const { return deviceIndex_; }
    // 0 until the output configuration is known.
    std::uint32_t GetOutputChannels() const { return outputChannels_; }

protected:
    bool IsMeterRunning() const override { return meteringActive_; }
    void StartMeter() override;
    void StopMeter() override;
    void UpdatePlatform() override;
    SAL_Voice* MakeVoice(const SAL_VoiceSetup& setup) override;
    SAL_Effect* MakeEffect() override;

private:
    bool OpenContext(std::int32_t configuration, std::uint32_t sampleRate);
    void CloseDevice();
    void ApplyMasterVolumeAnd3D();
    void Measure();
    void ApplyListener();

    SoundOutputChoice output_;
    const SoundClock& clock_;
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    std::unique_ptr<OutputPump> pump_;
    std::int32_t deviceIndex_ = 0;
    std::uint32_t maxMonoSources_ = 0;
    std::uint32_t maxStereoSources_ = 0;
    std::uint32_t outputChannels_ = 0;
    bool meteringActive_ = false;
};
