/*
 * Runs an FAudio engine behind the common device interface. Create opens the engine, reads the
 * output's format, puts a tap in place when the output is not a sound card, then makes the
 * mastering voice and starts the engine. After that UpdatePlatform pushes volume, listener and
 * speed of sound down, lets the tap render, reads the meter and places the voices again if the
 * master volume or the listener changed. Calculate3D and ComputePanMatrix share handle_, which
 * must match the output's channel mask and the speed of sound in use. Teardown takes voices and
 * effects first, then the meter, then the engine.
 */
#include "sound/BackendXAudio2/SAL_XAudio2_Device.h"

#include "core/LibAllocators.h"
#include "platform/SdlAudioDriverHold.h"
#include "platform/SdlThreadData.h"
#include "sound/BackendOpenAL/SoundSink.h"
#include "sound/BackendXAudio2/SAL_XAudio2_Effect.h"
#include "sound/BackendXAudio2/SAL_XAudio2_Voice.h"
#include "sound/BackendXAudio2/XAudio2Engine.h"
#include "sound/BackendXAudio2/XAudio2MixTap.h"
#include "sound/BackendXAudio2/XAudio2OutputDevices.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
    constexpr float kSpeedOfSoundTolerance = 0.1f;
    constexpr std::uint32_t kLowFrequencySpeaker = 0x8;
    constexpr std::uint32_t k3DFlags = F3DAUDIO_CALCULATE_MATRIX | F3DAUDIO_CALCULATE_LPF_DIRECT |
                                       F3DAUDIO_CALCULATE_LPF_REVERB | F3DAUDIO_CALCULATE_REVERB |
                                       F3DAUDIO_CALCULATE_DOPPLER;
    constexpr float kCentreBlendWidth = 0.1f;
    constexpr const char* kSilentSdlDriver = "dummy";
    constexpr std::size_t kMaxMatrixLevels = SAL_XAudio2_Device::kMaxMatrixLevels;

    // Steepens a level and cuts it to 0..1: 0.5 becomes about 0.71, levels below about 0.12 go
    // silent and levels above about 0.63 are full.
    float Reshaped(float level)
    {
        const double shaped = std::pow(static_cast<double>(level), 1.33) * 2.1 - 0.125;
        return static_cast<float>(std::clamp(shaped, 0.0, 1.0));
    }
}

SAL_XAudio2_Device::SAL_XAudio2_Device(const SoundOutputChoice& output, const SoundClock& clock)
    : SAL_Device(kSpeedOfSound, clock), output_(output), clock_(clock), calculator_(&F3DAudioCalculate)
{
}

SAL_XAudio2_Device::~SAL_XAudio2_Device()
{
    if (engine_ == nullptr)
        return;
    // A tapped mixing thread waits for quanta; closing the output waits
    // for that thread.
    if (tap_)
        tap_->Release();
    // Source voices send to the mastering voice, and XAudio2 does not destroy a voice that others
    // still send to, so they go before CloseEngine.
    ReleaseVoicesAndEffects();
    StopMeter();
    CloseEngine();
}

bool SAL_XAudio2_Device::Create(std::int32_t deviceIndex, std::uint32_t maxMonoVoices,
                                std::uint32_t maxStereoVoices, std::uint32_t processor)
{
    if (!IsOwnerThread() || engine_ != nullptr)
        return false;
    deviceIndex_ = deviceIndex == -1 ? 0 : deviceIndex;
    maxMonoVoices_ = maxMonoVoices;
    maxStereoVoices_ = maxStereoVoices;
    if (Open(processor))
        return true;
    // Only the default sound card falls back; a chosen one that is missing
    // is a failure.
    if (output_.kind != SoundOutputKind::SoundCard || deviceIndex_ != 0)
        return false;
    // A failed Open leaves nothing behind, so it can run again; the changed kind makes it take the
    // silent driver and a tap this time.
    output_.kind = SoundOutputKind::Null;
    return Open(processor);
}

bool SAL_XAudio2_Device::Open(std::uint32_t processor)
{
    // The engine opens SDL's audio as it is made: outputs that are not
    // heard take the silent driver, which plays at a sound card's pace.
    if (output_.kind != SoundOutputKind::SoundCard)
        silentDriver_ = std::make_unique<SdlAudioDriverHold>(kSilentSdlDriver);
    engine_ = CreateXAudio2Engine(processor);
    if (engine_ == nullptr)
    {
        silentDriver_.reset();
        return false;
    }
    FAudioDeviceDetails details{};
    if (FAudio_GetDeviceDetails(engine_, static_cast<std::uint32_t>(deviceIndex_), &details) != 0)
    {
        CloseEngine();
        return false;
    }
    format_ = XAudio2OutputFormat::Of(details);
    // The name as UTF-8, whole, where a code page would lose characters.
    SetDeviceName(XAudio2DisplayName(details).CStr());
    // The sink needs the output's rate and channel count, so the details are read first.
    if (!OpenTap())
    {
        CloseEngine();
        return false;
    }
    if (FAudio_CreateMasteringVoice(engine_, &masteringVoice_, FAUDIO_DEFAULT_CHANNELS, format_.sampleRate, 0,
                                    static_cast<std::uint32_t>(deviceIndex_), nullptr) != 0)
    {
        masteringVoice_ = nullptr;
        CloseEngine();
        return false;
    }
    FAudioVoice_GetVoiceDetails(masteringVoice_, &masteringDetails_);
    if (tap_)
    {
        std::uint32_t quantumFrames = 0;
        std::uint32_t quantumRate = 0;
        FAudio_GetProcessingQuantum(engine_, &quantumFrames, &quantumRate);
        tap_->SetQuantum(quantumFrames);
    }
    FAudio_StartEngine(engine_);
    SetOutputFormat(format_.layout, format_.sampleRate);
    F3DAudioInitialize(format_.channelMask, speedOfSoundInUse_, handle_);
    SetMaxEffects(kMaxEffects);
    return true;
}

bool SAL_XAudio2_Device::OpenTap()
{
    // Only the sound card hears the engine itself.
    if (output_.kind == SoundOutputKind::SoundCard)
        return true;
    std::unique_ptr<SoundSink> sink = MakeSoundSink(output_, format_.sampleRate, format_.channels, clock_);
    if (!sink)
        return false;
    tap_ = std::make_unique<XAudio2MixTap>(std::move(sink), format_.channels);
    tap_->Install(engine_);
    return true;
}

// Serves both the destructor and Open's failures after the engine is made, so the tap and the
// mastering voice may be missing, while the engine must exist. The tap is only released up front;
// the object itself outlives the engine it is installed in.
void SAL_XAudio2_Device::CloseEngine()
{
    if (tap_)
        tap_->Release();
    if (masteringVoice_ != nullptr)
        FAudioVoice_DestroyVoice(masteringVoice_);
    masteringVoice_ = nullptr;
    FAudio_StopEngine(engine_);
    FAudio_Release(engine_);
    engine_ = nullptr;
    // The engine reaches the sound card through SDL on this thread.
    ReleaseSdlThreadData();
    // The sink goes last: a file output completes its header on closing.
    tap_.reset();
    silentDriver_.reset();
}

void* SAL_XAudio2_Device::GetNativeEngine()
{
    if (engine_ == nullptr)
        return nullptr;
    FAudio_AddRef(engine_);
    return engine_;
}

// The meter is the only effect in the mastering voice's chain, which is why Measure reads effect
// 0. The chain takes its own reference; the one from creation stays in meter_ until StopMeter
// releases it, or is dropped here if the chain is refused.
void SAL_XAudio2_Device::StartMeter()
{
    if (masteringVoice_ == nullptr || meter_ != nullptr)
        return;
    FAPO* meter = nullptr;
    if (FAudioCreateVolumeMeterWithCustomAllocatorEXT(&meter, 0, LibMalloc, LibFree, LibRealloc) != 0)
        return;
    FAudioEffectDescriptor descriptor{meter, 1, format_.channels};
    FAudioEffectChain chain{1, &descriptor};
    if (FAudioVoice_SetEffectChain(masteringVoice_, &chain) != 0)
    {
        meter->Release(meter);
        return;
    }
    meter_ = meter;
    FAudioVoice_EnableEffect(masteringVoice_, 0, FAUDIO_COMMIT_NOW);
}

void SAL_XAudio2_Device::StopMeter()
{
    if (meter_ == nullptr)
        return;
    FAudioVoice_SetEffectChain(masteringVoice_, nullptr);
    meter_->Release(meter_);
    meter_ = nullptr;
}

// The order matters: the volume is set before the tap renders, the meter is read after rendering
// and before the limiter runs, and the voices are placed once listener_ and handle_ are both
// current.
void SAL_XAudio2_Device::UpdatePlatform()
{
    if (engine_ == nullptr)
        return;
    const bool changed = ApplyMasterVolumeAndListener();
    ApplySpeedOfSound();
    if (tap_)
        tap_->Render();
    Measure();
    RunLimiter();
    if (changed)
    {
        for (SAL_Voice* voice : GetLiveVoices())
            static_cast<SAL_XAudio2_Voice*>(voice)->Update3D();
    }
    UpdateEffects();
}

bool SAL_XAudio2_Device::ApplyMasterVolumeAndListener()
{
    if (!IsMasterChanged() && !IsListenerChanged())
        return false;
    const float volume = GetMasterVolume() * GetListenerState().gain;
    // A negative or NaN product becomes zero, since the comparison is false for both.
    FAudioVoice_SetVolume(masteringVoice_, volume > 0.0f ? volume : 0.0f, FAUDIO_COMMIT_NOW);
    ClearMasterChanged();
    if (IsListenerChanged())
    {
        const SAL_Listener& listener = GetListenerState();
        listener_.OrientFront = ToX3DVector(listener.forward);
        // OpenAL's space is right-handed and X3DAudio's left-handed: with
        // its top reversed, X3DAudio puts a sound on the same side of the
        // listener as the OpenAL device does for the same listener.
        listener_.OrientTop = ToX3DVector(Vector4{-listener.up.x, -listener.up.y, -listener.up.z, 0.0f});
        listener_.Position = ToX3DVector(listener.position);
        listener_.Velocity = ToX3DVector(listener.velocity);
        listener_.pCone = nullptr;
        ClearListenerChanged();
    }
    return true;
}

void SAL_XAudio2_Device::ApplySpeedOfSound()
{
    float speedOfSound = speedOfSoundInUse_;
    Get3DParameters(nullptr, nullptr, &speedOfSound);
    // Small changes are skipped, as each one taken means building the handle anew: from 343.5,
    // 343.55 is ignored and 344 is taken.
    if (std::fabs(speedOfSound - speedOfSoundInUse_) <= kSpeedOfSoundTolerance)
        return;
    speedOfSoundInUse_ = speedOfSound;
    F3DAudioInitialize(format_.channelMask, speedOfSoundInUse_, handle_);
}

void SAL_XAudio2_Device::Measure()
{
    SAL_MeterData& record = GetMeterRecord();
    // Cleared first, so without a meter the record holds no levels from an earlier update.
    record = SAL_MeterData{};
    if (meter_ == nullptr)
        return;
    record.channelCount = std::min(format_.channels, SAL_MeterData::kMaxChannels);
    FAudioFXVolumeMeterLevels levels{record.peak, record.rms, record.channelCount};
    if (FAudioVoice_GetEffectParameters(masteringVoice_, 0, &levels, sizeof(levels)) != 0)
        record = SAL_MeterData{};
}

std::uint32_t SAL_XAudio2_Device::CalculateFlags(std::uint32_t base) const
{
    // The redirect is asked for only with a low-frequency speaker in the mask: 0x3F has bit 0x8,
    // plain stereo's 0x3 does not.
    return (format_.channelMask & kLowFrequencySpeaker) != 0 ? base | F3DAUDIO_CALCULATE_REDIRECT_TO_LFE : base;
}

void SAL_XAudio2_Device::Calculate3D(const F3DAUDIO_EMITTER& emitter, F3DAUDIO_DSP_SETTINGS& settings) const
{
    calculator_(handle_, &listener_, &emitter, CalculateFlags(k3DFlags), &settings);
}

// Works with a listener of its own, not listener_: the emitter stands 0.66 ahead and pan to the
// side, so pan 1 lies about 57 degrees to the right. The channels all have azimuth 0 and radius 0,
// so a stereo source pans as one point.
void SAL_XAudio2_Device::ComputePanMatrix(float matrix[16], float pan, std::uint32_t sourceChannels) const
{
    F3DAUDIO_LISTENER listener{};
    listener.OrientFront = {0.0f, 0.0f, 1.0f};
    listener.OrientTop = {0.0f, 1.0f, 0.0f};

    float azimuths[8] = {};
    F3DAUDIO_EMITTER emitter{};
    emitter.OrientFront = {0.0f, 0.0f, -1.0f};
    emitter.OrientTop = {0.0f, 1.0f, 0.0f};
    emitter.Position = {pan, 0.0f, 0.66f};
    emitter.InnerRadiusAngle = kInnerRadiusAngle;
    emitter.ChannelCount = sourceChannels;
    emitter.pChannelAzimuths = azimuths;
    // With no distance curve set, X3DAudio attenuates only beyond this scaler, so the emitter's
    // distance does not lower the levels.
    emitter.CurveDistanceScaler = std::numeric_limits<float>::max();
    emitter.DopplerScaler = 1.0f;

    // X3DAudio fills source x output channels; the caller's 16 are the
    // first of them.
    float levels[kMaxMatrixLevels] = {};
    F3DAUDIO_DSP_SETTINGS settings{};
    settings.pMatrixCoefficients = levels;
    settings.SrcChannelCount = sourceChannels;
    settings.DstChannelCount = format_.channels;
    const std::uint32_t flags = CalculateFlags(F3DAUDIO_CALCULATE_MATRIX);
    calculator_(handle_, &listener, &emitter, flags, &settings);
    for (int i = 0; i < 16; ++i)
        matrix[i] = Reshaped(levels[i]);

    // Near the centre the reshaped levels are mixed with those of an emitter at the listener
    // itself, which are not reshaped. The weight falls from 1 at pan 0 through 0.5 at pan 0.05 to
    // 0 at pan 0.1, so the two parts meet without a jump.
    const float distance = std::fabs(pan);
    if (distance >= kCentreBlendWidth)
        return;
    float centre[kMaxMatrixLevels] = {};
    emitter.Position = {0.0f, 0.0f, 0.0f};
    emitter.OrientFront = {1.0f, 0.0f, 0.0f};
    settings.pMatrixCoefficients = centre;
    calculator_(handle_, &listener, &emitter, flags, &settings);
    const float weight = (kCentreBlendWidth - distance) * 10.0f;
    for (int i = 0; i < 16; ++i)
        matrix[i] += (centre[i] - matrix[i]) * weight;
}

SAL_Voice* SAL_XAudio2_Device::MakeVoice(const SAL_VoiceSetup& setup)
{
    return new SAL_XAudio2_Voice(*this, setup);
}

SAL_Effect* SAL_XAudio2_Device::MakeEffect()
{
    auto* effect = new SAL_XAudio2_Effect(*this);
    if (effect->HasReverb())
        return effect;
    // An effect made off the owner thread, or whose reverb could not be created, is given up and
    // the caller gets null.
    effect->Release();
    return nullptr;
}
