/*
 * Runs the sound thread and carries requests from other threads to it. Callers change settings
 * under a lock, queue new sounds and leave effect requests in a one-slot mailbox; Step, on the
 * sound thread, applies the settings, serves the mailbox, updates the sounds and the device, and
 * then paces itself. Start waits until the first step has created the device, and Stop until the
 * thread has run its stop sequence. Waits for an answer from the thread poll on the sound clock
 * and give up once it is paused or has ended.
 */
#include "sound/SoundManager.h"

#include "core/Thread.h"
#include "core/VectorMath.h"
#include "render/RenderDeviceUsers.h"
#include "sound/SoundBackend.h"
#include "sound/SoundClock.h"
#include "sound/SoundFileCache.h"
#include "vfs/ResourceManager.h"

#include <cmath>
#include <utility>

namespace
{
    constexpr float kSpeedOfSound = 343.3f;
    constexpr std::int32_t kDefaultSpeakerLayout = SAL_SPEAKERS_STEREO;
    constexpr std::uint32_t kDefaultSampleRate = 44100;
    constexpr std::uint32_t kDefaultMonoVoices = 16;
    constexpr std::uint32_t kDefaultStereoVoices = 8;
    constexpr const char* kNoDeviceName = "<none>";

    constexpr std::uint32_t kStartPollMilliseconds = 10;
    constexpr std::uint32_t kStopPollMilliseconds = 10;
    constexpr std::uint32_t kOverlayPollMilliseconds = 10;
    constexpr std::uint32_t kSoundPollMilliseconds = 1;
    constexpr std::uint32_t kEffectPollMilliseconds = 1;

    // Steps shorter than the first limit are followed by a sleep, those shorter than the second by
    // a yield, longer ones by nothing.
    constexpr double kShortStepMilliseconds = 4.0;
    constexpr double kLongStepMilliseconds = 8.0;
    constexpr std::int32_t kShortStepPause = 4;
    constexpr std::int32_t kYield = 0;
    constexpr std::int32_t kNoPause = -1;

    // The overlay's colours, red in the lowest byte.
    constexpr std::uint32_t kMinDistanceColour = 0xFFFFFFFF;
    constexpr std::uint32_t kMaxDistanceColour = 0x800000FF;
    constexpr std::uint32_t kSoundCrossColour = 0xFF00FF00;
    constexpr std::uint32_t kListenerCrossColour = 0xFFFF0000;
    constexpr std::uint32_t kStatisticsTextColour = 0xFF0000FF;
    constexpr float kListenerCrossHalfSize = 10.0f;

    // Skips negative values, so kNoPause does not even yield.
    void PauseOnSoundClock(std::int32_t milliseconds)
    {
        if (milliseconds >= 0)
            GetSoundClock().Pause(static_cast<std::uint32_t>(milliseconds));
    }

    void Put(Vector4* output, const Vector4& value)
    {
        if (output != nullptr)
            *output = value;
    }

    void Put(float* output, float value)
    {
        if (output != nullptr)
            *output = value;
    }
}

SoundManager::Settings::Settings() : speedOfSound(kSpeedOfSound)
{
}

SoundManager::SoundManager() : SoundManager(CreateSoundDevice, PauseOnSoundClock)
{
}

// Takes the device factory and the pacing as functions, so a manager can run with others than the
// real ones the default constructor passes.
SoundManager::SoundManager(DeviceFactory createDevice, StepPacer pace)
    : createDevice_(std::move(createDevice)),
      pace_(std::move(pace)),
      speakerLayout_(kDefaultSpeakerLayout),
      sampleRate_(kDefaultSampleRate),
      maxMonoVoices_(kDefaultMonoVoices),
      maxStereoVoices_(kDefaultStereoVoices),
      deviceName_(kNoDeviceName)
{
    deviceLock_.Create();
    settingsLock_.Create();
    effectLock_.Create();
    RenderDeviceUsers::Instance().Add(this);
}

SoundManager::~SoundManager()
{
    RenderDeviceUsers::Instance().Remove(this);
    // Ends the thread first, so that nothing else takes sounds from the queue in the loop below.
    Stop();
    // Sounds queued after the last stop sequence never reached a thread.
    Sound* sound = nullptr;
    while (newSounds_.TryPop(sound))
    {
        sound->Detach();
        sound->LetGo();
    }
    effectResult_.Release();
    device_.Release();
}

void SoundManager::SetBackend(std::uint32_t flag)
{
    SetChosenSoundBackend(flag);
}

// Starts the thread and blocks until its first step reports through startState_: 0 is no answer
// yet, 1 a created device, -1 a failed creation. Returns false without changing anything when a
// thread already exists.
bool SoundManager::Start(std::uint32_t backend, std::int32_t deviceIndex, std::int32_t speakerLayout,
                         std::uint32_t sampleRate, std::uint32_t maxMonoVoices, std::uint32_t maxStereoVoices)
{
    if (thread_)
        return false;
    SetBackend(backend);
    deviceIndex_ = deviceIndex;
    speakerLayout_.store(speakerLayout, std::memory_order_release);
    sampleRate_ = sampleRate;
    maxMonoVoices_ = maxMonoVoices;
    maxStereoVoices_ = maxStereoVoices;
    startState_.store(0, std::memory_order_release);
    stopRequest_.store(false, std::memory_order_release);
    threadPaused_.store(false, std::memory_order_release);
    // Set before the thread starts, as the thread clears it when it ends. Set afterwards, it could
    // overwrite that and leave Stop waiting for good.
    threadActive_.store(true, std::memory_order_release);

    thread_ = std::make_unique<Thread>("SND-Thread", &SoundManager::ThreadStep, this, 0, true, kThreadStackSize, -1,
                                       kThreadPriority);
    if (!thread_->Start())
    {
        // The thread did not start, so it cannot clear the flag itself.
        threadActive_.store(false, std::memory_order_release);
        thread_.reset();
        ResetSettings();
        return false;
    }
    thread_->Resume();
    const SoundClock& clock = GetSoundClock();
    while (startState_.load(std::memory_order_acquire) == 0)
        clock.Pause(kStartPollMilliseconds);
    if (startState_.load(std::memory_order_acquire) == 1)
        return true;
    // The thread is already ending by itself; this waits for it, removes it and restores the
    // defaults.
    Stop();
    return false;
}

void SoundManager::Stop()
{
    if (!thread_)
        return;
    // Stored before the thread is resumed: a paused thread has to run one more step to see the
    // request and do its stop sequence.
    stopRequest_.store(true, std::memory_order_release);
    threadPaused_.store(false, std::memory_order_release);
    thread_->Resume();
    // The thread ends itself after its stop sequence; stopping the Thread
    // before would end it after any step, the sequence not run.
    const SoundClock& clock = GetSoundClock();
    while (threadActive_.load(std::memory_order_acquire))
        clock.Pause(kStopPollMilliseconds);
    thread_->Stop();
    thread_.reset();
    {
        CriticalSectionGuard guard(deviceLock_);
        device_.Release();
    }
    ResetSettings();
}

// Restores the defaults for the next Start. The limiter values and the overlay wish are not among
// them and carry over.
void SoundManager::ResetSettings()
{
    CriticalSectionGuard guard(settingsLock_);
    settings_.listener = SAL_Listener{};
    settings_.dopplerFactor = 1.0f;
    settings_.dopplerVelocity = 1.0f;
    settings_.speedOfSound = kSpeedOfSound;
    settings_.masterVolume = 1.0f;
    // Marks the settings as changed, so the next thread's first step passes them to its new
    // device.
    changeCounter_.store(1, std::memory_order_release);
    deviceIndex_ = -1;
    speakerLayout_.store(kDefaultSpeakerLayout, std::memory_order_release);
    sampleRate_ = kDefaultSampleRate;
    maxMonoVoices_ = kDefaultMonoVoices;
    maxStereoVoices_ = kDefaultStereoVoices;
}

template <typename Change>
void SoundManager::ChangeSettings(Change change)
{
    CriticalSectionGuard guard(settingsLock_);
    change(settings_);
    // Raised under the same lock under which ApplySettings zeroes it, so a change is either part
    // of the current pass or leaves the counter non-zero for the next step.
    changeCounter_.fetch_add(1, std::memory_order_acq_rel);
}

void SoundManager::SetMasterVolume(float volume)
{
    ChangeSettings([&](Settings& settings) { settings.masterVolume = volume; });
}

// Gives the value last set, which the device may not have received yet.
float SoundManager::GetMasterVolume() const
{
    CriticalSectionGuard guard(settingsLock_);
    return settings_.masterVolume;
}

void SoundManager::Set3DParameters(float dopplerFactor, float dopplerVelocity, float speedOfSound)
{
    ChangeSettings([&](Settings& settings) {
        settings.dopplerFactor = dopplerFactor;
        settings.dopplerVelocity = dopplerVelocity;
        settings.speedOfSound = speedOfSound;
    });
}

void SoundManager::Get3DParameters(float* dopplerFactor, float* dopplerVelocity, float* speedOfSound) const
{
    CriticalSectionGuard guard(settingsLock_);
    Put(dopplerFactor, settings_.dopplerFactor);
    Put(dopplerVelocity, settings_.dopplerVelocity);
    Put(speedOfSound, settings_.speedOfSound);
}

void SoundManager::SetListener(const Vector4& position, const Vector4& forward, const Vector4& up,
                               const Vector4& velocity, float gain)
{
    const Vector4 unitForward = Normalize3(forward);
    const Vector4 unitUp = Normalize3(up);
    // The double cross product gives an up vector at right angles to forward, but reversed:
    // forward (0,0,1) and up (0,1,0) give first (-1,0,0) and then (0,-1,0). Forward and up must
    // not be parallel, as the product would be zero and have no direction.
    const Vector4 reversedUp = Normalize3(Cross3(unitForward, Cross3(unitForward, unitUp)));
    ChangeSettings([&](Settings& settings) {
        settings.listener = SAL_Listener{position, unitForward, reversedUp, velocity, gain};
    });
}

// Returns the vectors as SetListener stored them, with forward at unit length and up reversed.
// Null outputs are skipped.
void SoundManager::GetListener(Vector4* position, Vector4* forward, Vector4* up, Vector4* velocity,
                               float* gain) const
{
    CriticalSectionGuard guard(settingsLock_);
    const SAL_Listener& listener = settings_.listener;
    Put(position, listener.position);
    Put(forward, listener.forward);
    Put(up, listener.up);
    Put(velocity, listener.velocity);
    Put(gain, listener.gain);
}

void SoundManager::SetLimiter(float threshold, float second, float holdTime, float fourth)
{
    ChangeSettings([&](Settings& settings) {
        settings.limiter[0] = threshold;
        settings.limiter[1] = second;
        settings.limiter[2] = holdTime;
        settings.limiter[3] = fourth;
    });
}

void SoundManager::GetLimiter(float* threshold, float* second, float* holdTime, float* fourth) const
{
    CriticalSectionGuard guard(settingsLock_);
    Put(threshold, settings_.limiter[0]);
    Put(second, settings_.limiter[1]);
    Put(holdTime, settings_.limiter[2]);
    Put(fourth, settings_.limiter[3]);
}

// Switching on returns at once, and the thread creates the overlay in a later step. Switching off
// waits until the thread has let go of it, unless the thread cannot answer.
void SoundManager::ShowDebugInfo(bool on)
{
    if (!threadActive_.load(std::memory_order_acquire))
        return;
    ChangeSettings([&](Settings& settings) { settings.overlayWanted = on; });
    if (on)
        return;
    const SoundClock& clock = GetSoundClock();
    while (overlayActive_.load(std::memory_order_acquire) && CanThreadAnswer())
        clock.Pause(kOverlayPollMilliseconds);
}

RefHolder<DebugDraw> SoundManager::GetOverlay() const
{
    // The thread replaces the holder under this lock; the returned reference keeps the overlay
    // alive even if the thread drops it afterwards.
    std::lock_guard<std::mutex> guard(overlayLock_);
    return overlay_;
}

RefHolder<Sound> SoundManager::CreateSound(const String& path, bool is3D, bool looping, bool cone, bool wait,
                                           std::uint32_t group, std::uint32_t auxGroup, bool keepInMemory)
{
    if (!threadActive_.load(std::memory_order_acquire))
        return {};
    ResourceManager& files = GetResourceManager();
    // A missing or empty file is turned down here, before a sound is built and queued.
    if (!files.FileExists(path, false) || files.GetFileSize(path) == 0)
        return {};
    return Hand(RefHolder<Sound>::Adopt(new Sound(path, is3D, looping, cone, group, auxGroup, keepInMemory)), wait);
}

RefHolder<Sound> SoundManager::CreateUserStreamSound(std::uint32_t sampleRate, std::uint32_t queueDepth,
                                                     std::uint32_t formatCode, bool is3D, bool cone,
                                                     std::uint32_t group, std::uint32_t auxGroup)
{
    if (!threadActive_.load(std::memory_order_acquire))
        return {};
    return Hand(RefHolder<Sound>::Adopt(new Sound(sampleRate, queueDepth, formatCode, is3D, cone, group, auxGroup)),
                true);
}

// Queues the sound for the thread and, if asked, waits until it leaves the new state or turns
// invalid. If the thread is paused, the sound comes back still new and stays queued.
RefHolder<Sound> SoundManager::Hand(RefHolder<Sound> sound, bool wait)
{
    // Must come before the push: the thread may pop the sound at once, and whoever takes it off
    // the queue ends with a LetGo that this call has to match.
    sound->HandToThread();
    newSounds_.Push(sound.Get());
    const SoundClock& clock = GetSoundClock();
    while (wait && sound->GetState() == Sound::kNew && sound->IsValid() && CanThreadAnswer())
        clock.Pause(kSoundPollMilliseconds);
    if (!sound->IsValid())
        return {};
    return sound;
}

bool SoundManager::WriteUserStream(const RefHolder<Sound>& sound, const void* data, std::uint32_t bytes)
{
    return sound && sound->WriteUserStream(data, bytes);
}

// Leaves the kind in effectKind_ and waits for the thread to zero it, which means effectResult_ is
// ready. An empty result means that the device made no effect or that the thread could not answer.
RefHolder<SAL_Effect> SoundManager::CreateEffect(std::int32_t kind)
{
    // The thread takes up only a non-zero kind.
    if (kind == 0 || !threadActive_.load(std::memory_order_acquire))
        return {};
    // There is one slot for the request and one for the result, so callers take turns through the
    // whole exchange.
    CriticalSectionGuard guard(effectLock_);
    effectKind_.store(kind, std::memory_order_release);
    const SoundClock& clock = GetSoundClock();
    while (effectKind_.load(std::memory_order_acquire) != 0 && CanThreadAnswer())
        clock.Pause(kEffectPollMilliseconds);
    std::int32_t untaken = kind;
    // Settles who ends the request. If the kind is still there, it is taken back and the thread
    // will not hand out an effect for it; if it is already 0, the thread has finished and the
    // result can be taken.
    if (effectKind_.compare_exchange_strong(untaken, 0, std::memory_order_acq_rel, std::memory_order_acquire))
        return {};
    return std::move(effectResult_);
}

// Ends the polling in ShowDebugInfo, Hand and CreateEffect, which would otherwise hang on a thread
// that is paused or gone.
bool SoundManager::CanThreadAnswer() const
{
    return threadActive_.load(std::memory_order_acquire) && !threadPaused_.load(std::memory_order_acquire);
}

RefHolder<SAL_Device> SoundManager::GetDevice()
{
    CriticalSectionGuard guard(deviceLock_);
    return device_;
}

// Measures from the listener position last given to the device, not from a newer one still waiting
// in the settings. ApplySettings writes that position on the sound thread and it is read here
// without a lock, so calls belong on that thread.
float SoundManager::GetDistanceGain(const Vector4& position, float minDistance, float maxDistance) const
{
    const Vector4 offset{position.x - appliedListenerPosition_.x, position.y - appliedListenerPosition_.y,
                         position.z - appliedListenerPosition_.z, 0.0f};
    return distanceTable_.GetGain(std::sqrt(Dot3(offset, offset)), minDistance, maxDistance);
}

void SoundManager::PauseThread()
{
    if (!thread_)
        return;
    // Set before the pause is requested, so that callers waiting for an answer leave their loops.
    threadPaused_.store(true, std::memory_order_release);
    thread_->RequestPause();
}

void SoundManager::ResumeThread()
{
    if (!thread_)
        return;
    threadPaused_.store(false, std::memory_order_release);
    thread_->Resume();
}

std::int64_t SoundManager::ThreadStep(void* manager, std::int32_t)
{
    return static_cast<SoundManager*>(manager)->Step();
}

// Does one round of the thread's work; 0 asks for another round and -1 ends the thread. The device
// is created in the first round, and so on the sound thread itself.
std::int64_t SoundManager::Step()
{
    const std::uint64_t start = GetSoundClock().Now();
    if (!device_ && !CreateDevice())
    {
        DropOverlay();
        // Stored before threadActive_ is cleared: Start wakes on this value and then lets Stop
        // wait for the other.
        startState_.store(-1, std::memory_order_release);
        threadActive_.store(false, std::memory_order_release);
        return -1;
    }
    ApplySettings();
    ServeEffectMailbox();
    // The argument runs first, so sounds taken from the queue are already in the list when it is
    // walked.
    WalkSounds(TakeNewSounds());
    device_->Update();
    // Follows the walk, which has already drawn the playing sounds' circles into the overlay.
    if (overlayActive_.load(std::memory_order_relaxed))
        RecordStatistics();
    PurgeSoundFiles();
    // Tested at the end, so the last step does its full work before the stop sequence.
    if (stopRequest_.load(std::memory_order_acquire))
    {
        RunStopSequence();
        // Cleared after the stop sequence is complete, since Stop goes on to remove the thread as
        // soon as it sees this.
        threadActive_.store(false, std::memory_order_release);
        return -1;
    }
    PaceStep(start);
    return 0;
}

bool SoundManager::CreateDevice()
{
    CriticalSectionGuard guard(deviceLock_);
    device_ = createDevice_(deviceIndex_, speakerLayout_.load(std::memory_order_acquire), sampleRate_,
                            maxMonoVoices_, maxStereoVoices_);
    if (!device_)
        return false;
    // The device's own layout replaces the requested one, as the two may differ.
    speakerLayout_.store(device_->GetSpeakerLayout(), std::memory_order_release);
    deviceName_.AssignCString(device_->GetDeviceName());
    // Comes last, so Start returns only after the device, its layout and its name are in place.
    startState_.store(1, std::memory_order_release);
    return true;
}

void SoundManager::ApplySettings()
{
    if (changeCounter_.load(std::memory_order_acquire) == 0)
        return;
    CriticalSectionGuard guard(settingsLock_);
    // Zeroed while the lock is held. Zeroed after unlocking, it could wipe out a change made in
    // between, which would then never reach the device.
    changeCounter_.store(0, std::memory_order_release);
    const SAL_Listener& listener = settings_.listener;
    device_->SetMasterVolume(settings_.masterVolume);
    device_->Set3DParameters(settings_.dopplerFactor, settings_.dopplerVelocity, settings_.speedOfSound);
    device_->SetListener(listener.position, listener.forward, listener.up, listener.velocity, listener.gain);
    device_->SetLimiter(settings_.limiter[0], settings_.limiter[1], settings_.limiter[2], settings_.limiter[3]);
    appliedListenerPosition_ = listener.position;
    const bool active = overlayActive_.load(std::memory_order_relaxed);
    if (settings_.overlayWanted && !active)
        CreateOverlay();
    else if (!settings_.overlayWanted && active)
    {
        DropOverlay();
    }
}

void SoundManager::CreateOverlay()
{
    {
        std::lock_guard<std::mutex> guard(overlayLock_);
        overlay_ = RefHolder<DebugDraw>::Adopt(new DebugDraw(true));
    }
    device_->StartMetering();
    // Set after the overlay exists, because the recording methods use overlay_ without a null test
    // once this is true.
    overlayActive_.store(true, std::memory_order_release);
}

void SoundManager::DropOverlay()
{
    if (!overlayActive_.load(std::memory_order_relaxed))
        return;
    // There is no device when its creation has failed.
    if (device_)
        device_->StopMetering();
    {
        std::lock_guard<std::mutex> guard(overlayLock_);
        overlay_.Release();
    }
    // Cleared last: ShowDebugInfo waits for this and may return only when the manager's reference
    // is gone.
    overlayActive_.store(false, std::memory_order_release);
}

void SoundManager::ServeEffectMailbox()
{
    std::int32_t kind = effectKind_.load(std::memory_order_acquire);
    if (kind == 0)
        return;
    // Stored before the kind is zeroed by the exchange below, which makes the result visible to
    // the waiting caller.
    effectResult_ = device_->CreateEffect(kind);
    // A caller that gave up meanwhile took its request back; nobody takes
    // the effect then, and it must not outlive the device, which deletes
    // every effect left when it goes.
    if (!effectKind_.compare_exchange_strong(kind, 0, std::memory_order_acq_rel, std::memory_order_acquire))
        effectResult_.Release();
}

// Moves a limited number of queued sounds into the list; the rest wait for the next step. Returns
// how many of the first updates made here returned true.
std::uint32_t SoundManager::TakeNewSounds()
{
    std::uint32_t counter = 0;
    Sound* sound = nullptr;
    for (std::uint32_t taken = 0; taken < kMaxNewSoundsPerStep && newSounds_.TryPop(sound); ++taken)
    {
        sounds_.push_back(sound);
        // Sounds of voice group 0 get an extra update before the walk, which updates them again.
        // If two of these return true, the walk starts counting at 2.
        if (sound->GetVoiceGroup() == 0 && sound->Update(*this, 0))
            ++counter;
    }
    return counter;
}

// Updates the listed sounds in order and removes the released ones. The counter passed to each
// Update is the number of updates that have returned true so far in this step.
void SoundManager::WalkSounds(std::uint32_t counter)
{
    playingCount_ = 0;
    for (std::size_t index = 0; index < sounds_.size();)
    {
        Sound* sound = sounds_[index];
        // Done before the test for a released sound, so that its effect counts in this same pass.
        sound->DropFinishReferenceIfOver();
        if (sound->IsReleased())
        {
            // The next sound moves into this index, so the index must not advance. LetGo follows
            // the removal because it may free the sound, which is not touched afterwards.
            sounds_.erase(sounds_.begin() + static_cast<std::ptrdiff_t>(index));
            sound->LetGo();
            continue;
        }
        if (sound->Update(*this, counter))
            ++counter;
        if (sound->GetState() == Sound::kPlaying)
        {
            ++playingCount_;
            if (sound->Is3D() && overlayActive_.load(std::memory_order_relaxed))
                RecordSound(*sound);
        }
        ++index;
    }
}

// Draws the minimum and maximum distances as three circles each, with a cross as large as the
// minimum distance. Called only while the overlay is active.
void SoundManager::RecordSound(const Sound& sound)
{
    Vector4 position;
    float minDistance = 0.0f;
    float maxDistance = 0.0f;
    sound.GetParameters(&position, nullptr, nullptr, nullptr, nullptr, &minDistance, &maxDistance, nullptr, nullptr);
    for (const auto& [radius, colour] : {std::pair{minDistance, kMinDistanceColour},
                                         std::pair{maxDistance, kMaxDistanceColour}})
    {
        overlay_->DrawCircleX(position, radius, colour);
        overlay_->DrawCircleY(position, radius, colour);
        overlay_->DrawCircleZ(position, radius, colour);
    }
    overlay_->DrawCross(position, minDistance, kSoundCrossColour);
}

void SoundManager::RecordStatistics()
{
    SoundStatisticsFacts facts;
    facts.deviceName = deviceName_.CStr();
    facts.speakerLayout = speakerLayout_.load(std::memory_order_relaxed);
    facts.deviceLayout = device_->GetSpeakerLayout();
    facts.soundCount = static_cast<std::uint32_t>(sounds_.size());
    facts.playingCount = playingCount_;
    {
        CriticalSectionGuard guard(settingsLock_);
        facts.masterVolume = settings_.masterVolume;
    }
    facts.listenerPosition = appliedListenerPosition_;
    // These times cover earlier steps, as PaceStep adds the current one only at its end.
    facts.meanStepMilliseconds = stepTimes_.GetMean();
    facts.minStepMilliseconds = stepTimes_.GetMin();
    facts.maxStepMilliseconds = stepTimes_.GetMax();
    facts.meter = device_->GetMeterData();
    for (const SoundStatisticsRow& row : FormatSoundStatistics(facts))
        overlay_->DrawText(0, row.row, kStatisticsTextColour, row.text.CStr());
    overlay_->DrawCross(appliedListenerPosition_, kListenerCrossHalfSize, kListenerCrossColour);
    // Toggled after the last drawing of the step, so the list that is switched holds the sounds'
    // circles as well as the statistics.
    overlay_->ToggleList();
    overlay_->Clear();
}

void SoundManager::RunStopSequence()
{
    // Held throughout, so GetDevice waits and then returns an empty holder instead of a device
    // that is being taken down.
    CriticalSectionGuard guard(deviceLock_);
    Sound* sound = nullptr;
    // Sounds that no step has taken yet join the list, to be detached and let go like the others.
    while (newSounds_.TryPop(sound))
        sounds_.push_back(sound);
    // Whoever still holds a sound keeps a finished one without a voice,
    // freed by its last Release.
    for (Sound* listed : sounds_)
    {
        listed->Detach();
        listed->LetGo();
    }
    sounds_.clear();
    // Needs the device to stop its metering, so it comes before the device is released.
    DropOverlay();
    device_.Release();
    // Comes after the sounds are let go, so files parked by that are deleted too.
    ClearSoundFiles();
}

// Measures the step's work, without the pause that follows, and picks the pause from it: 2.5 ms of
// work sleeps 4 ms, 6 ms only yields, and 12 ms goes straight on to the next step.
void SoundManager::PaceStep(std::uint64_t start)
{
    const SoundClock& clock = GetSoundClock();
    const double milliseconds =
        static_cast<double>(clock.Now() - start) * 1000.0 / static_cast<double>(clock.TicksPerSecond());
    stepTimes_.Add(static_cast<float>(milliseconds));
    if (milliseconds < kShortStepMilliseconds)
        pace_(kShortStepPause);
    else if (milliseconds < kLongStepMilliseconds)
        pace_(kYield);
    else
        pace_(kNoPause);
}

namespace
{
    std::mutex soundManagerLock;
    std::atomic<SoundManager*> soundManager{nullptr};
}

SoundManager* GetSoundManager()
{
    // Skips the lock once the manager exists; acquire pairs with the release store, so the caller
    // sees a fully built object.
    if (SoundManager* existing = soundManager.load(std::memory_order_acquire))
        return existing;
    std::lock_guard<std::mutex> guard(soundManagerLock);
    // Tested again under the lock, as another thread may have created the manager in the meantime.
    if (soundManager.load(std::memory_order_relaxed) == nullptr)
        soundManager.store(new SoundManager, std::memory_order_release);
    return soundManager.load(std::memory_order_relaxed);
}

void DestroySoundManager()
{
    std::lock_guard<std::mutex> guard(soundManagerLock);
    // The pointer is emptied before the destructor runs, so new callers do not get a manager that
    // is being destroyed. Pointers handed out earlier become invalid, so their users must be
    // finished by then.
    delete soundManager.exchange(nullptr, std::memory_order_acq_rel);
}
