#pragma once

#include "core/RefCounted.h"
#include "core/RefHolder.h"
#include "core/SpinLock.h"
#include "core/String.h"
#include "core/Vector4.h"
#include "sound/SAL_Effect.h"
#include "sound/SAL_Voice.h"
#include "sound/SoundDecoder.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class SAL_Device;

// What a sound uses of the sound thread while it updates.
class SoundHost
{
public:
    // The device voices are made on; empty while there is none.
    virtual RefHolder<SAL_Device> GetDevice() = 0;
    // The gain of the distance curve for a sound at the position.
    virtual float GetDistanceGain(const Vector4& position, float minDistance, float maxDistance) const = 0;

protected:
    ~SoundHost() = default;
};

// One playable sound: a WAV, Ogg Vorbis or MP3 file, or a user stream that
// another thread fills with PCM. Any thread may hold a sound and call its
// requests, which only store values and request bits; the sound thread
// prepares the decoder and the voice, applies at most one request a step in
// a fixed order and keeps a streamed voice fed.
//
// A sound goes when both its holders and the sound thread are done with
// it: the last Release while the thread still lists it leaves the deletion
// to the thread's next step, and a sound the thread let go of (its manager
// stopped) goes with its last Release.
class Sound final : public RefCounted
{
public:
    // Flag bits. Callers set the requests; the sound thread the rest.
    static constexpr std::uint32_t VOICE_INTERNAL_PREPARED = 0x1;
    static constexpr std::uint32_t VOICE_INTERNAL_WANT_TO_STOP = 0x2;
    static constexpr std::uint32_t VOICE_INTERNAL_STOPED = 0x4;
    static constexpr std::uint32_t VOICE_INTERNAL_WANT_TO_PLAY = 0x8;
    static constexpr std::uint32_t VOICE_INTERNAL_PLAYING = 0x10;
    static constexpr std::uint32_t VOICE_INTERNAL_WANT_TO_PAUSE = 0x20;
    static constexpr std::uint32_t VOICE_INTERNAL_PAUSED = 0x40;
    static constexpr std::uint32_t VOICE_INTERNAL_FINISHED = 0x100;
    static constexpr std::uint32_t VOICE_INTERNAL_NEED_PARAMUPD = 0x200;
    static constexpr std::uint32_t VOICE_INTERNAL_NEED_DELETE = 0x400;
    static constexpr std::uint32_t VOICE_INTERNAL_NEED_TIMESET = 0x800;
    static constexpr std::uint32_t VOICE_INTERNAL_POOL_TIMESET = 0x1000;
    static constexpr std::uint32_t VOICE_INTERNAL_RELEASE_ON_FIN = 0x2000;
    static constexpr std::uint32_t VOICE_INTERNAL_RESET_ON_PLAY = 0x4000;
    static constexpr std::uint32_t kUserStreamFlag = 0x80000000;

    enum State : std::int32_t
    {
        kNew = 0,
        kStopped = 1,
        kPlaying = 2,
        kPaused = 3,
        kFinished = 4,
    };

    // Frames of one streaming buffer of voice groups 1 to 4; group 0 has
    // buffers twice as long. A file of up to 6 (group 0), 3 (group 1) or 2
    // such buffers plays from one buffer holding it whole.
    static constexpr std::uint32_t kStreamBufferFrames = 14704;
    // Sounds that may begin preparing in one step, counted from 0.
    static constexpr std::uint32_t kLastPreparingCounter = 5;

    // A file: WAV, Ogg Vorbis or MP3 by its extension. Groups above 4 are
    // group 4, aux groups above 4 are 0.
    Sound(const String& path, bool is3D, bool looping, bool cone, std::uint32_t voiceGroup, std::uint32_t auxGroup,
          bool keepInMemory);
    // PCM written through WriteUserStream, in the layout of a format code
    // (4 mono and 8 stereo 16-bit, ...).
    Sound(std::uint32_t sampleRate, std::uint32_t queueDepth, std::uint32_t formatCode, bool is3D, bool cone,
          std::uint32_t voiceGroup, std::uint32_t auxGroup);

    // At zero the sound is released; it is deleted here only when the sound
    // thread lists it no more.
    std::int32_t Release() override;

    // Sound thread. Takes the requests, prepares the sound when it was not
    // (unless counter says that six began preparing in this step already)
    // and applies one request. True when it prepared the sound in this call.
    bool Update(SoundHost& host, std::uint32_t counter);
    // Sound thread: drops the reference of a release-on-finish play once
    // the sound is over, finished or without a voice.
    void DropFinishReferenceIfOver();
    // The sound thread's manager stops: the voice, decoder and effects go,
    // and the sound is finished and no longer valid for its holders.
    void Detach();
    // The sound is on its way to a sound thread, which will let go of it.
    void HandToThread();
    // The sound thread lists the sound no more.
    void LetGo();

    // User streams: queues the bytes in the decoder; false for other sounds
    // and before the sound thread made the decoder. Any thread.
    bool WriteUserStream(const void* data, std::uint32_t bytes);
    bool IsReleased() const { return released_.load(std::memory_order_acquire); }
    // Hands the caller's own reference over: it is dropped when the sound is
    // over.
    void SetReleaseOnFinish();
    bool IsReleaseOnFinish() const { return (Flags() & VOICE_INTERNAL_RELEASE_ON_FIN) != 0; }
    const char* GetName() const { return name_.CStr(); }
    // True until the sound turns out to have no voice.
    bool IsValid() const;
    // With releaseOnFinish the sound holds itself until it is over.
    void Play(bool releaseOnFinish);
    void Stop();
    void Pause();
    // Milliseconds.
    std::uint32_t GetLength() const { return length_.load(std::memory_order_relaxed); }
    std::uint32_t GetPosition() const { return position_.load(std::memory_order_relaxed); }
    State GetState() const { return static_cast<State>(state_.load(std::memory_order_acquire)); }
    bool NeedsData() const { return needsData_.load(std::memory_order_acquire) != 0; }
    bool Is3D() const { return is3D_; }
    std::uint32_t GetVoiceGroup() const { return voiceGroup_; }

    // 0 to 1.
    void SetVolume(float volume);
    // -1 left to 1 right.
    void SetPan(float pan);
    // 0.1 to 4.
    void SetPitch(float pitch);
    float GetVolume() const;
    // Milliseconds from the start; with a play request the sound plays from
    // there, alone it is left paused there.
    void SetPlayPosition(std::uint32_t milliseconds);
    // A velocity longer than half the maximum distance is cut to that length.
    void Set3D(const Vector4& position, const Vector4& direction, const Vector4& velocity, float innerCone,
               float outerCone);
    // The values the sound thread applied last; null outputs are skipped.
    void GetParameters(Vector4* position, Vector4* direction, Vector4* velocity, float* innerCone,
                       float* outerCone, float* minDistance, float* maxDistance, float* pitch, float* pan) const;
    // The minimum is at least 0, the maximum at least 0.01 beyond it.
    void SetDistances(float minDistance, float maxDistance);
    void SetEffect(const RefHolder<SAL_Effect>& effect);

private:
    // What the requests and the sound thread place a sound with.
    struct Placement
    {
        Vector4 position;
        Vector4 direction{0.0f, 0.0f, 1.0f, 0.0f};
        Vector4 velocity;
        float innerCone;
        float outerCone;
        float minDistance;
        float maxDistance;
        float pitch = 1.0f;
        float pan = 0.0f;

        Placement();
    };

    enum class Preparation
    {
        kWaiting,
        kDone,
        // A decoding error ended the preparation.
        kFailed,
    };

    ~Sound() override;

    std::uint32_t Flags() const { return flags_.load(std::memory_order_acquire); }
    bool IsUserStream() const { return (Flags() & kUserStreamFlag) != 0; }
    // Called under the spin lock, with the values the bits announce.
    void SetRequestBits(std::uint32_t bits);

    // The requests of this step; true when the parameters changed.
    bool TakeRequests(float& volume);
    Preparation Prepare(SoundHost& host);
    std::unique_ptr<SoundDecoder> MakeDecoder() const;
    // Swaps the decoder under the lock that user stream writers take.
    void SetDecoder(std::unique_ptr<SoundDecoder> decoder);
    bool CreateVoice(SoundHost& host);
    void SetVoice(RefHolder<SAL_Voice> voice);
    // Applies one request; seen is the flags this update started with.
    void ApplyRequest(std::uint32_t seen, bool parametersChanged);
    // Ends a transition: clears the mask's bits (of the requests only those
    // seen), sets bits and enters the state.
    void Complete(std::uint32_t& seen, std::uint32_t mask, std::uint32_t set, State state);
    void SetState(State state) { state_.store(state, std::memory_order_release); }
    void Finish();
    void DropFinishReference();

    void ApplyParameters();
    void StartVoice();
    // False once the voice no longer plays.
    bool FeedVoice(bool parametersChanged);
    void StopVoice();
    void MoveToPendingPosition();
    // Decodes a streaming buffer from frames read on and queues what came;
    // false on a decoding error.
    bool ReadBuffer(bool& came);
    // After a decoding error while playing: the voice goes and a stop is
    // requested.
    void LoseVoiceAfterError();
    void UpdatePosition();
    std::uint32_t ToMilliseconds(std::uint64_t frames) const;

    std::atomic<std::int32_t> owners_{1};
    std::atomic<bool> released_{false};
    const std::uint32_t voiceGroup_;
    const std::uint32_t auxGroup_;
    const String name_;
    const bool is3D_;
    const bool cone_;
    const bool keepInMemory_;
    const bool looping_;
    const std::uint32_t streamFormat_;
    const std::uint32_t streamRate_;
    const std::uint32_t streamQueueDepth_;
    const std::uint32_t bufferFrames_;

    // Sound thread; the decoder's pointer changes under decoderLock_.
    RefHolder<SAL_Voice> voice_;
    std::atomic<bool> hasVoice_{false};
    RefHolder<SAL_Effect> effectInUse_;
    std::unique_ptr<SoundDecoder> decoder_;
    std::mutex decoderLock_;
    std::vector<std::uint8_t> sampleBuffer_;
    bool streamed_ = false;
    std::uint32_t sampleRate_ = 0;
    std::uint32_t framesRead_ = 0;
    std::uint32_t positionBase_ = 0;
    std::uint32_t pendingPlayPosition_ = 0;
    float appliedVolume_ = 1.0f;

    // Under the spin lock: the requests, and the applied placement, which
    // only the sound thread writes.
    mutable SpinLock lock_;
    Placement requested_;
    float requestedVolume_ = 1.0f;
    std::uint32_t requestedPlayPosition_ = 0;
    RefHolder<SAL_Effect> requestedEffect_;
    Placement applied_;
    bool detached_ = false;

    std::atomic<std::uint32_t> flags_{0};
    std::atomic<std::int32_t> state_{kNew};
    std::atomic<std::int32_t> needsData_{0};
    std::atomic<std::uint32_t> length_{0};
    std::atomic<std::uint32_t> position_{0};
};
