/*
 * Opens an OpenAL Soft loopback device with one context and renders its mix through an OutputPump
 * into the chosen sound sink. Create builds in dependency order: device, context, channel count,
 * sink, pump. A failure once the device is open goes through CloseDevice, which undoes whatever
 * exists. UpdatePlatform is the path of each step: master volume and Doppler settings, then
 * rendering and peaks, then the limiter, then the listener's placement and the effects.
 */
#include "sound/BackendOpenAL/SAL_OAL_Device.h"

#include "sound/BackendOpenAL/OpenALApi.h"
#include "sound/BackendOpenAL/OpenALChannelConfiguration.h"
#include "sound/BackendOpenAL/OutputPump.h"
#include "sound/BackendOpenAL/SAL_OAL_Effect.h"
#include "sound/BackendOpenAL/SAL_OAL_Voice.h"
#include "sound/BackendOpenAL/SoundSink.h"
#include "sound/SoundBackend.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <mutex>

namespace
{
    constexpr std::uint32_t kMaxEffectsWithEfx = 65535;

    // The device renders through OpenAL's loopback device only. Left to
    // itself, OpenAL's first call probes every playback driver and connects
    // to the sound server for nothing, with threads of its own; unless the
    // environment names drivers already, it is given the null driver alone.
    // Runs before the first OpenAL call, which reads the setting once.
    void KeepOpenALOffPlaybackDrivers()
    {
        // The environment belongs to the whole process, so two devices created at the same time
        // must not both write it.
        static std::once_flag once;
        std::call_once(once, [] { setenv("ALSOFT_DRIVERS", "null", 0); });
    }
}

SAL_OAL_Device::SAL_OAL_Device(const SoundOutputChoice& output, const SoundClock& clock)
    : SAL_Device(kSpeedOfSound, clock), output_(output), clock_(clock)
{
    SetOutputFormat(SAL_SPEAKERS_STEREO, 0);
}

SAL_OAL_Device::~SAL_OAL_Device()
{
    // Voices and effects delete their OpenAL names when destroyed, which needs the context still
    // current. They go before CloseDevice destroys it; the base destructor would run too late.
    if (context_ != nullptr)
        ReleaseVoicesAndEffects();
    CloseDevice();
}

bool SAL_OAL_Device::Create(std::int32_t deviceIndex, std::int32_t speakerLayout, std::uint32_t sampleRate,
                            std::uint32_t maxMonoSources, std::uint32_t maxStereoSources)
{
    // A device that is already open refuses a second Create. After a failed Create device_ is null
    // again, so another attempt is allowed.
    if (!IsOwnerThread() || device_ != nullptr)
        return false;
    deviceIndex_ = deviceIndex == -1 ? 0 : deviceIndex;
    maxMonoSources_ = maxMonoSources;
    maxStereoSources_ = maxStereoSources;
    SetOutputFormat(static_cast<SAL_SpeakerLayout>(speakerLayout), sampleRate);
    // Only -1 skips the range check. Other negative indices fail it through the cast: -2 becomes
    // 4294967294, beyond the end of the list.
    if (deviceIndex != -1 && static_cast<std::uint32_t>(deviceIndex) >= GetOutputDeviceCount())
        return false;

    // The listed entry names this loopback output, which OpenAL opens only
    // by its own default name.
    KeepOpenALOffPlaybackDrivers();
    device_ = alcLoopbackOpenDeviceSOFT(nullptr);
    if (device_ == nullptr)
        return false;
    const std::int32_t configuration = OpenALChannelConfiguration::ForSpeakerLayout(speakerLayout);
    if (!OpenContext(configuration, sampleRate))
    {
        CloseDevice();
        return false;
    }

    const OpenALChannelConfiguration::Output output = OpenALChannelConfiguration::OutputOf(configuration);
    if (output.channels != 0)
        outputChannels_ = output.channels;
    SetOutputFormat(output.layout, sampleRate);
    // The distance model is state of the current context, so this must follow OpenContext. Voices
    // use a rolloff factor of 0, which makes the model answer a gain of 1 at every distance.
    alDistanceModel(AL_LINEAR_DISTANCE_CLAMPED);
    alGetError();
    // Without EFX the limit is 0 effects. SAL_OAL_Effect tests the same extension before it makes
    // its slot.
    SetMaxEffects(alcIsExtensionPresent(device_, "ALC_EXT_EFX") ? kMaxEffectsWithEfx : 0);

    std::unique_ptr<SoundSink> sink = MakeSoundSink(output_, sampleRate, outputChannels_, clock_);
    if (!sink)
    {
        // The pump does not exist yet, so this takes down just the context and the device.
        CloseDevice();
        return false;
    }
    pump_ = std::make_unique<OutputPump>(device_, outputChannels_, std::move(sink));
    return true;
}

bool SAL_OAL_Device::OpenContext(std::int32_t configuration, std::uint32_t sampleRate)
{
    // Attributes are signed, so larger counts are capped before the cast: 3000000000 becomes
    // 2147483647 instead of turning negative.
    constexpr auto kMaxAttribute = static_cast<std::uint32_t>(std::numeric_limits<ALCint>::max());
    // Pairs of name and value, ended by zero. A loopback context has to be told its channels,
    // sample type and rate, as no hardware supplies them. Float samples can exceed 1.0, so a loud
    // mix keeps its true peaks.
    const ALCint attributes[] = {
        ALC_FORMAT_CHANNELS_SOFT, configuration,
        ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
        ALC_FREQUENCY, static_cast<ALCint>(std::min(sampleRate, kMaxAttribute)),
        ALC_MONO_SOURCES, static_cast<ALCint>(std::min(maxMonoSources_, kMaxAttribute)),
        ALC_STEREO_SOURCES, static_cast<ALCint>(std::min(maxStereoSources_, kMaxAttribute)),
        // The peaks must be the mixer's own, and the same on every machine.
        ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE,
        ALC_HRTF_SOFT, ALC_FALSE,
        0, 0,
    };
    context_ = alcCreateContext(device_, attributes);
    if (context_ == nullptr)
        return false;
    SetDeviceName(alcGetString(device_, ALC_DEVICE_SPECIFIER));
    // On failure context_ stays set; Create then calls CloseDevice, which destroys it.
    return alcMakeContextCurrent(context_) == ALC_TRUE;
}

// Works from any stage of a partly finished Create and may run twice, as it does when the
// destructor follows a failed Create: each handle is tested first and set to null afterwards.
void SAL_OAL_Device::CloseDevice()
{
    // The sink goes first: a file output completes its header on closing.
    pump_.reset();
    if (context_ != nullptr)
    {
        // The current context is shared by the process, so it is cleared only when it is this
        // device's own.
        if (alcGetCurrentContext() == context_)
            alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        context_ = nullptr;
    }
    if (device_ != nullptr)
        alcCloseDevice(device_);
    device_ = nullptr;
}

void SAL_OAL_Device::StartMeter()
{
    meteringActive_ = true;
    if (pump_)
        pump_->StartPeaks();
}

void SAL_OAL_Device::StopMeter()
{
    meteringActive_ = false;
    if (pump_)
        pump_->StopPeaks();
}

// ApplyMasterVolumeAnd3D must come before ApplyListener, which clears the listener flag that both
// test. Measure renders in between, so a new listener position is first heard in the next update's
// frames. Measure uses pump_ without a test because, once Create has returned, a context exists
// only together with a pump.
void SAL_OAL_Device::UpdatePlatform()
{
    if (context_ == nullptr)
        return;
    ApplyMasterVolumeAnd3D();
    Measure();
    RunLimiter();
    ApplyListener();
    UpdateEffects();
}

void SAL_OAL_Device::ApplyMasterVolumeAnd3D()
{
    // The listener's gain is part of the product, so a listener change counts here too: master
    // volume 0.5 and listener gain 0.8 give 0.4. Only the master flag is cleared below, as
    // ApplyListener still needs the other one.
    if (!IsMasterChanged() && !IsListenerChanged())
        return;
    float dopplerFactor = 1.0f;
    float dopplerVelocity = 1.0f;
    float speedOfSound = kSpeedOfSound;
    Get3DParameters(&dopplerFactor, &dopplerVelocity, &speedOfSound);
    alGetError();
    // OpenAL refuses a negative gain and would keep the previous one.
    alListenerf(AL_GAIN, std::max(0.0f, GetMasterVolume() * GetListenerState().gain));
    alGetError();
    alDopplerVelocity(dopplerVelocity);
    alDopplerFactor(dopplerFactor);
    alSpeedOfSound(speedOfSound);
    alGetError();
    ClearMasterChanged();
}

void SAL_OAL_Device::Measure()
{
    SAL_MeterData& record = GetMeterRecord();
    // Reset first, so that peaks from an earlier update do not linger once metering stops. The
    // pump runs either way, since it also feeds the sink.
    record = SAL_MeterData{};
    pump_->Run();
    if (!meteringActive_)
        return;
    record.channelCount = outputChannels_;
    pump_->TakePeaks(outputChannels_, record.peak);
}

void SAL_OAL_Device::ApplyListener()
{
    if (!IsListenerChanged())
        return;
    const SAL_Listener& listener = GetListenerState();
    const ALfloat position[3] = {listener.position.x, listener.position.y, listener.position.z};
    const ALfloat velocity[3] = {listener.velocity.x, listener.velocity.y, listener.velocity.z};
    const ALfloat orientation[6] = {listener.forward.x, listener.forward.y, listener.forward.z,
                                    listener.up.x,      listener.up.y,      listener.up.z};
    alGetError();
    alListenerfv(AL_POSITION, position);
    alListenerfv(AL_VELOCITY, velocity);
    alListenerfv(AL_ORIENTATION, orientation);
    alGetError();
    ClearListenerChanged();
}

// A constructor cannot return failure, so the voice is asked for its source afterwards. A voice
// that got fewer buffers than the setup wanted is still accepted; one without a source is not.
SAL_Voice* SAL_OAL_Device::MakeVoice(const SAL_VoiceSetup& setup)
{
    auto* voice = new SAL_OAL_Voice(*this, setup);
    if (voice->HasSource())
        return voice;
    voice->Release();
    return nullptr;
}

SAL_Effect* SAL_OAL_Device::MakeEffect()
{
    auto* effect = new SAL_OAL_Effect(*this);
    if (effect->IsCreated())
        return effect;
    effect->Release();
    return nullptr;
}
