#pragma once

#include "core/CriticalSection.h"
#include "core/LockFreeQueue.h"
#include "core/RefHolder.h"
#include "core/String.h"
#include "core/Vector4.h"
#include "render/DebugDraw.h"
#include "render/RenderDeviceUser.h"
#include "sound/SAL_Device.h"
#include "sound/SAL_Effect.h"
#include "sound/SAL_Listener.h"
#include "sound/Sound.h"
#include "sound/SoundDistanceTable.h"
#include "sound/SoundStatistics.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class Thread;

// The engine's sound system: its device and the thread "SND-Thread", the
// only thread that calls the device, its voices and the decoders. Other
// threads reach it through the settings (applied by the thread at its next
// step through a change counter), a queue of new sounds, each sound's own
// requests, and a one-slot mailbox for effects.
//
// Start, Stop, PauseThread and ResumeThread belong to one controlling
// thread; everything else may be called from any thread.
//
// The statistics overlay is a double-buffered debug recorder of the sound
// thread's own: each step records a circle pair and a cross per playing 3D
// sound, the status texts and the listener's cross, then hands the finished
// set to the renderer's debug drawing. The renderer's shutdown switches it
// off, since it draws through the renderer.
class SoundManager final : public SoundHost, public RenderDeviceUser
{
public:
    // Makes the device on the sound thread, which then owns it.
    using DeviceFactory = std::function<RefHolder<SAL_Device>(
        std::int32_t deviceIndex, std::int32_t speakerLayout, std::uint32_t sampleRate, std::uint32_t maxMonoVoices,
        std::uint32_t maxStereoVoices)>;
    // Runs after every step that goes on, with the pause the step asks for:
    // 4 (milliseconds) after a short step, 0 (a yield) after a longer one,
    // -1 after one of 8 ms or more.
    using StepPacer = std::function<void(std::int32_t pauseMilliseconds)>;

    static constexpr std::uint32_t kMaxNewSoundsPerStep = 5;
    static constexpr std::uint32_t kThreadStackSize = 0x20000;
    static constexpr std::int32_t kThreadPriority = 1;

    // The chosen back end's device, pausing on the sound clock.
    SoundManager();
    SoundManager(DeviceFactory createDevice, StepPacer pace);
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // Non-zero chooses XAudio2, zero OpenAL, for the next device.
    void SetBackend(std::uint32_t flag);
    // Starts the thread and waits until it has made its device: false, with
    // the thread stopped again, when it could not, and when a thread runs
    // already.
    bool Start(std::uint32_t backend, std::int32_t deviceIndex, std::int32_t speakerLayout, std::uint32_t sampleRate,
               std::uint32_t maxMonoVoices, std::uint32_t maxStereoVoices);
    // Ends the thread after its stop sequence and resets the settings but
    // the limiter and the overlay request. Sounds still held elsewhere are
    // detached: finished, no longer valid, and freed by their last Release.
    void Stop();

    void SetMasterVolume(float volume);
    float GetMasterVolume() const;
    void Set3DParameters(float dopplerFactor, float dopplerVelocity, float speedOfSound);
    void Get3DParameters(float* dopplerFactor, float* dopplerVelocity, float* speedOfSound) const;
    // Forward is normalised and up becomes normalise(F x (F x U)): the part
    // of the normalised up orthogonal to forward, reversed, which places
    // the world's right (up x forward) on the right of the output.
    void SetListener(const Vector4& position, const Vector4& forward, const Vector4& up, const Vector4& velocity,
                     float gain);
    void GetListener(Vector4* position, Vector4* forward, Vector4* up, Vector4* velocity, float* gain) const;
    // Four negative values switch the limiter off.
    void SetLimiter(float threshold, float second, float holdTime, float fourth);
    void GetLimiter(float* threshold, float* second, float* holdTime, float* fourth) const;
    // The statistics overlay: metering and the overlay's recorder.
    // Switching it off waits until the thread has dropped it, or has
    // stopped or paused.
    void ShowDebugInfo(bool on);
    // The overlay's recorder; empty while the overlay is off. The set it
    // draws holds the last finished step.
    RefHolder<DebugDraw> GetOverlay() const;

    // Empty without a running thread and for a missing or empty file. With
    // wait, returns once the thread prepared the sound (or stopped or
    // paused meanwhile); empty when it turned out invalid.
    RefHolder<Sound> CreateSound(const String& path, bool is3D, bool looping, bool cone, bool wait,
                                 std::uint32_t group, std::uint32_t auxGroup, bool keepInMemory);
    // Always waits as CreateSound does.
    RefHolder<Sound> CreateUserStreamSound(std::uint32_t sampleRate, std::uint32_t queueDepth,
                                           std::uint32_t formatCode, bool is3D, bool cone, std::uint32_t group,
                                           std::uint32_t auxGroup);
    // False for an empty holder.
    bool WriteUserStream(const RefHolder<Sound>& sound, const void* data, std::uint32_t bytes);
    // Made by the thread; empty for kind 0, without a running thread, and
    // when the thread stops or pauses before it took the request.
    RefHolder<SAL_Effect> CreateEffect(std::int32_t kind);

    // The sound thread's device; empty while there is none.
    RefHolder<SAL_Device> GetDevice() override;
    std::int32_t GetSpeakerLayout() const { return speakerLayout_.load(std::memory_order_acquire); }
    // Sound thread: the gain of the distance curve, measured from the
    // listener position the thread applied last.
    float GetDistanceGain(const Vector4& position, float minDistance, float maxDistance) const override;
    const SoundDistanceTable& GetDistanceTable() const { return distanceTable_; }

    void PauseThread();
    void ResumeThread();
    void LockDevice() { deviceLock_.Enter(); }
    void UnlockDevice() { deviceLock_.Leave(); }
    void LockSettings() { settingsLock_.Enter(); }
    void UnlockSettings() { settingsLock_.Leave(); }

    void OnRenderDeviceReady(DAL_Device&) override {}
    void OnRenderDeviceLost() override {}
    void OnRenderDeviceShutdown() override { ShowDebugInfo(false); }

private:
    // What the settings lock guards.
    struct Settings
    {
        SAL_Listener listener;
        float limiter[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
        float dopplerFactor = 1.0f;
        float dopplerVelocity = 1.0f;
        float speedOfSound;
        float masterVolume = 1.0f;
        bool overlayWanted = false;

        Settings();
    };

    static std::int64_t ThreadStep(void* manager, std::int32_t);
    std::int64_t Step();
    bool CreateDevice();
    void ApplySettings();
    void ServeEffectMailbox();
    // The sounds that began preparing.
    std::uint32_t TakeNewSounds();
    void WalkSounds(std::uint32_t counter);
    // Circles of the minimum and maximum distance and a cross, around the
    // position of a playing 3D sound.
    void RecordSound(const Sound& sound);
    // The status texts and the listener's cross; the finished set is handed
    // to the drawing and the next one starts empty.
    void RecordStatistics();
    void CreateOverlay();
    void DropOverlay();
    void RunStopSequence();
    void PaceStep(std::uint64_t start);
    void ResetSettings();
    // Changes a setting under the settings lock and tells the thread.
    template <typename Change>
    void ChangeSettings(Change change);

    RefHolder<Sound> Hand(RefHolder<Sound> sound, bool wait);
    // While this holds, a caller may wait for the thread.
    bool CanThreadAnswer() const;

    DeviceFactory createDevice_;
    StepPacer pace_;
    std::unique_ptr<Thread> thread_;
    CriticalSection deviceLock_;
    mutable CriticalSection settingsLock_;
    CriticalSection effectLock_;

    // The settings, with the change counter that starts at 1 so that the
    // first step applies them.
    Settings settings_;
    std::atomic<std::uint32_t> changeCounter_{1};
    std::int32_t deviceIndex_ = -1;
    std::atomic<std::int32_t> speakerLayout_;
    std::uint32_t sampleRate_;
    std::uint32_t maxMonoVoices_;
    std::uint32_t maxStereoVoices_;

    // 0 while the thread starts, 1 once it has its device, -1 when it failed.
    std::atomic<std::int32_t> startState_{0};
    std::atomic<bool> stopRequest_{false};
    // From Start until the thread's last step.
    std::atomic<bool> threadActive_{false};
    std::atomic<bool> threadPaused_{false};
    std::atomic<std::int32_t> effectKind_{0};
    RefHolder<SAL_Effect> effectResult_;

    // The sound thread's own.
    RefHolder<SAL_Device> device_;
    String deviceName_;
    LockFreeQueue<Sound*> newSounds_;
    std::vector<Sound*> sounds_;
    std::uint32_t playingCount_ = 0;
    Vector4 appliedListenerPosition_;
    SoundDistanceTable distanceTable_;
    SoundStepTimes stepTimes_;
    std::atomic<bool> overlayActive_{false};

    // Made and released by the sound thread, under the lock.
    mutable std::mutex overlayLock_;
    RefHolder<DebugDraw> overlay_;
};

// The engine's sound manager, made on first use.
SoundManager* GetSoundManager();
// Stops and deletes it; the next GetSoundManager makes a new one.
void DestroySoundManager();
