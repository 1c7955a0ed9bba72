#pragma once

#include "sound/BackendOpenAL/SoundOutput.h"
#include "sound/BackendXAudio2/XAudio2OutputFormat.h"
#include "sound/SAL_Device.h"

#include <F3DAudio.h>
#include <FAudio.h>
#include <FAudioFX.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

class SdlAudioDriverHold;
class XAudio2MixTap;

// The XAudio2 device: one engine with one mastering voice on the chosen
// output, the volume meter on that voice while metering or the limiter
// needs it, and X3DAudio for placing voices. The engine mixes on its own
// thread and plays through the sound card. For the null, memory and file
// outputs the mix is taken off that thread instead, a few quanta per
// Update, and the engine plays to SDL's silent driver; without a sound card
// the device plays to the null output, as the OpenAL device does.
class SAL_XAudio2_Device final : public SAL_Device
{
public:
    static constexpr float kSpeedOfSound = 343.5f;
    static constexpr std::uint32_t kMaxEffects = 65535;
    // The emitters' inner radius angle: a quarter turn.
    static constexpr float kInnerRadiusAngle = 0.7853982f;
    // Room for the levels of a stereo source on every output channel.
    static constexpr std::size_t kMaxMatrixLevels = 2 * SAL_MeterData::kMaxChannels;

    // The 3D calculation with the signature of X3DAudio's own, which it is
    // unless another is set.
    using Calculator = std::function<void(const F3DAUDIO_HANDLE handle, const F3DAUDIO_LISTENER* listener,
                                          const F3DAUDIO_EMITTER* emitter, std::uint32_t flags,
                                          F3DAUDIO_DSP_SETTINGS* settings)>;

    explicit SAL_XAudio2_Device(const SoundOutputChoice& output = GetSoundOutput(),
                                const SoundClock& clock = GetSoundClock());
    ~SAL_XAudio2_Device() override;

    // Owner. Device index -1 is the default output, stored as 0; processor
    // is the engine's processor mask. False, with no engine left, when the
    // engine cannot be made, the output's details cannot be read, the
    // mastering voice cannot be made or the chosen output cannot be opened;
    // a sound card that cannot be played to gives the null output instead.
    bool Create(std::int32_t deviceIndex, std::uint32_t maxMonoVoices, std::uint32_t maxStereoVoices,
                std::uint32_t processor);

    void* GetNativeMasteringVoice() const override { return masteringVoice_; }
    // The engine with a reference added for the caller, or null.
    void* GetNativeEngine() override;

    // For the voices: X3DAudio with the device's listener; flags for the
    // matrix, both low-pass filters, reverb and Doppler, and the low-
    // frequency redirect when the output has that speaker.
    void Calculate3D(const F3DAUDIO_EMITTER& emitter, F3DAUDIO_DSP_SETTINGS& settings) const;
    // The 16 coefficients placing a plain voice of sourceChannels channels
    // between the speakers at pan -1 (left) .. 1 (right): X3DAudio's levels
    // reshaped for a steeper pan, blended towards the centre's within 0.1
    // of it.
    void ComputePanMatrix(float matrix[16], float pan, std::uint32_t sourceChannels) const;
    void SetCalculator(Calculator calculator) { calculator_ = std::move(calculator); }
    static F3DAUDIO_VECTOR ToX3DVector(const Vector4& vector) { return F3DAUDIO_VECTOR{vector.x, vector.y, vector.z}; }

    FAudio* GetEngine() const { return engine_; }
    FAudioMasteringVoice* GetMasteringVoice() const { return masteringVoice_; }
    // The volume meter on the mastering voice, or null while none runs.
    FAPO* GetMeter() const { return meter_; }
    std::uint32_t GetOutputChannels() const { return format_.channels; }
    std::uint32_t GetChannelMask() const { return format_.channelMask; }
    std::int32_t GetDeviceIndex() const { return deviceIndex_; }
    float GetSpeedOfSoundInUse() const { return speedOfSoundInUse_; }
    const SoundClock& GetClock() const { return clock_; }
    // The output the device plays to: the chosen one, or the null output
    // in place of a missing sound card.
    SoundOutputKind GetOutputKind() const { return output_.kind; }

protected:
    bool IsMeterRunning() const override { return meter_ != nullptr; }
    void StartMeter() override;
    void StopMeter() override;
    void UpdatePlatform() override;
    SAL_Voice* MakeVoice(const SAL_VoiceSetup& setup) override;
    SAL_Effect* MakeEffect() override;

private:
    // The engine on the chosen output; false, with nothing left open, when
    // it cannot be made.
    bool Open(std::uint32_t processor);
    // A null, memory or file output's tap; false when its sink cannot be
    // made.
    bool OpenTap();
    void CloseEngine();
    // True when the master volume or the listener changed.
    bool ApplyMasterVolumeAndListener();
    void ApplySpeedOfSound();
    void Measure();
    std::uint32_t CalculateFlags(std::uint32_t base) const;

    SoundOutputChoice output_;
    const SoundClock& clock_;
    FAudio* engine_ = nullptr;
    FAudioMasteringVoice* masteringVoice_ = nullptr;
    FAudioVoiceDetails masteringDetails_{};
    FAPO* meter_ = nullptr;
    std::unique_ptr<SdlAudioDriverHold> silentDriver_;
    std::unique_ptr<XAudio2MixTap> tap_;
    F3DAUDIO_HANDLE handle_{};
    F3DAUDIO_LISTENER listener_{};
    float speedOfSoundInUse_ = kSpeedOfSound;
    XAudio2OutputFormat format_;
    std::int32_t deviceIndex_ = 0;
    std::uint32_t maxMonoVoices_ = 0;
    std::uint32_t maxStereoVoices_ = 0;
    Calculator calculator_;
};
