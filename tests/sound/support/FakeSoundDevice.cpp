/*
 * Implements a sound device, its voices and its effects without any audio output. The device makes
 * voices and effects on request and can be told to refuse; voices keep only the frame counts of
 * their buffers and log each transport call. Nothing plays by itself: a test moves a voice on with
 * FinishBuffer or PlayOut and reads what an update saw from the device's record.
 */
#include "support/FakeSoundDevice.h"

FakeVoice::FakeVoice(FakeSoundDevice& device, const SAL_VoiceSetup& setup)
    : SAL_Voice(device, setup), tally_(device.tally), bufferCount_(setup.bufferCount)
{
}

FakeVoice::~FakeVoice()
{
    // The tally is held by shared pointer, so this count still works when the test has let go of
    // the device.
    ++tally_->voicesDeleted;
}

std::uint32_t FakeVoice::GetQueuedBufferFrames(std::uint32_t index)
{
    return index < queued_.size() ? queued_[index] : 0;
}

std::uint32_t FakeVoice::GetFreeBufferFrames(std::uint32_t index)
{
    return index < GetFreeBufferCount() ? GetFramesPerBuffer() : 0;
}

bool FakeVoice::DoSubmitBuffer(const void*, std::uint32_t frames, bool mayGrow)
{
    // A full queue grows by one buffer if the caller allows it, so the check below then passes;
    // otherwise the buffer is refused and nothing is recorded.
    if (GetFreeBufferCount() == 0 && mayGrow)
        ++bufferCount_;
    if (GetFreeBufferCount() == 0)
        return false;
    queued_.push_back(frames);
    // Unlike queued_, this list never shrinks when buffers finish or the queue is reset.
    submitted.push_back(frames);
    return true;
}

void FakeVoice::FinishBuffer()
{
    if (!queued_.empty())
        queued_.erase(queued_.begin());
}

void FakeVoice::PlayOut()
{
    queued_.clear();
    // No "Stop" goes into controls, because nobody called for this stop.
    state_ = SAL_VOICE_STATE_STOPPED;
}

void FakeVoice::DoResetQueue()
{
    queued_.clear();
    controls.emplace_back("ResetQueue");
}

void FakeVoice::DoPlay()
{
    state_ = SAL_VOICE_STATE_PLAYING;
    controls.emplace_back("Play");
}

void FakeVoice::DoStop()
{
    state_ = SAL_VOICE_STATE_STOPPED;
    controls.emplace_back("Stop");
}

void FakeVoice::DoPause()
{
    state_ = SAL_VOICE_STATE_PAUSED;
    controls.emplace_back("Pause");
}

void FakeVoice::DoRewind()
{
    state_ = SAL_VOICE_STATE_INITIAL;
    controls.emplace_back("Rewind");
}

void FakeVoice::DoSetSampleOffset(std::uint32_t frames)
{
    offset_ = frames;
    controls.emplace_back("SetSampleOffset");
}

FakeEffect::FakeEffect(FakeSoundDevice& device) : SAL_Effect(device), tally_(device.tally)
{
}

FakeEffect::~FakeEffect()
{
    ++tally_->effectsDeleted;
}

FakeSoundDevice::FakeSoundDevice(const SoundClock& clock) : SAL_Device(kSpeedOfSound, clock)
{
    SetOutputFormat(SAL_SPEAKERS_STEREO, 44100);
    SetMaxEffects(65535);
    SetDeviceName("fake output");
}

FakeSoundDevice::~FakeSoundDevice()
{
    // Done here, while this class's own members still exist, and not left to the base class.
    ReleaseVoicesAndEffects();
}

void FakeSoundDevice::StartMeter()
{
    meterRunning = true;
    ++meterStarts;
}

void FakeSoundDevice::StopMeter()
{
    meterRunning = false;
    ++meterStops;
}

void FakeSoundDevice::UpdatePlatform()
{
    ++seen.updates;
    // The record is taken before the limiter runs, so it holds the values the update started with.
    seen.masterVolume = GetMasterVolume();
    Get3DParameters(&seen.dopplerFactor, &seen.dopplerVelocity, &seen.speedOfSound);
    seen.listener = GetListenerState();
    GetLimiter(&seen.limiter[0], &seen.limiter[1], &seen.limiter[2], &seen.limiter[3]);
    GetMeterRecord() = meterRunning ? nextMeasure : SAL_MeterData{};
    RunLimiter();
    UpdateEffects();
}

SAL_Voice* FakeSoundDevice::MakeVoice(const SAL_VoiceSetup& setup)
{
    return refuseVoices ? nullptr : new FakeVoice(*this, setup);
}

SAL_Effect* FakeSoundDevice::MakeEffect()
{
    // Runs before refuseEffects is read, so the callback can still decide the outcome of this very
    // call.
    if (beforeEffect)
        beforeEffect();
    return refuseEffects ? nullptr : new FakeEffect(*this);
}

RefHolder<FakeSoundDevice> MakeFakeSoundDevice(const SoundClock& clock)
{
    return RefHolder<FakeSoundDevice>::Adopt(new FakeSoundDevice(clock));
}
