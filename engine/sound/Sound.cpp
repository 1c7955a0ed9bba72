/*
 * Callers on other threads leave values and request bits, and the sound thread collects them once
 * a step in Update, so the decoder and the voice are driven from that thread alone. Update first
 * prepares the sound, over several steps if the decoder needs them, and then carries out the
 * waiting request that comes first in a fixed order. Short files are handed to the voice whole;
 * longer ones and user streams are read buffer by buffer, with framesRead_ as the place to read on
 * from. A decoding error takes the voice away, and a prepared sound without a voice ends as
 * finished.
 */
#include "sound/Sound.h"

#include "core/VectorMath.h"
#include "sound/SAL_Device.h"
#include "sound/SoundDecoderFactory.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

namespace
{
    constexpr std::uint32_t kLastVoiceGroup = 4;
    constexpr std::uint32_t kLastAuxGroup = 4;
    constexpr float kFullConeTurn = 6.2831855f;
    constexpr float kDefaultMinDistance = 50.0f;
    constexpr float kDefaultMaxDistance = 500.0f;
    constexpr float kMinPitch = 0.1f;
    constexpr float kMaxPitch = 4.0f;
    constexpr float kMinDistanceSpan = 0.01f;
    constexpr float kVolumeTolerance = 0.0001f;
    constexpr std::uint64_t kMillisecondsPerSecond = 1000;

    // Whole-sound limits in streaming buffers of 14,704 frames, by group.
    constexpr std::uint32_t kWholeBuffersGroup0 = 6;
    constexpr std::uint32_t kWholeBuffersGroup1 = 3;
    constexpr std::uint32_t kWholeBuffersOther = 2;

    // The bits that callers may set at any moment. Complete clears them only when the running
    // update had seen them, so a new request bit belongs in this mask or it can be lost.
    constexpr std::uint32_t kRequestBits = Sound::VOICE_INTERNAL_WANT_TO_STOP | Sound::VOICE_INTERNAL_WANT_TO_PLAY |
                                           Sound::VOICE_INTERNAL_WANT_TO_PAUSE | Sound::VOICE_INTERNAL_NEED_PARAMUPD |
                                           Sound::VOICE_INTERNAL_POOL_TIMESET | Sound::VOICE_INTERNAL_RESET_ON_PLAY;
    constexpr std::uint32_t kFullClear =
        kRequestBits | Sound::VOICE_INTERNAL_STOPED | Sound::VOICE_INTERNAL_PLAYING | Sound::VOICE_INTERNAL_PAUSED |
        Sound::VOICE_INTERNAL_NEED_DELETE | Sound::VOICE_INTERNAL_NEED_TIMESET;
    // Used after a seek or a rewind: the waiting play request survives, so the sound can start
    // from the new place.
    constexpr std::uint32_t kPlayKeepingClear = kFullClear & ~Sound::VOICE_INTERNAL_WANT_TO_PLAY;

    constexpr const char* kNoSampler =
        "Error while creating SubMix voice for CSStreamingVoice entity [%s] [Cannot create sampler] !\n";
    constexpr const char* kNoVoice =
        "Error while creating SubMix voice for CSStreamingVoice entity [%s] [Cannot create voice] !\n";
    constexpr const char* kSamplingError = "Internal error while sampling [%s] !\n";

    SAL_Format FileFormatOf(std::uint32_t channels, std::uint32_t bits)
    {
        if (bits == 16)
            return channels == 1 ? SAL_FORMAT_SIGNED_MONO16 : channels == 2 ? SAL_FORMAT_SIGNED_STEREO16 : SAL_FORMAT_UNKNOWN;
        if (bits == 8)
            return channels == 1 ? SAL_FORMAT_SIGNED_MONO8 : channels == 2 ? SAL_FORMAT_SIGNED_STEREO8 : SAL_FORMAT_UNKNOWN;
        return SAL_FORMAT_UNKNOWN;
    }

    // For group 0 this gives 6 * 14704 = 88224 frames, about two seconds at 44100 Hz. A file of
    // exactly that length still plays whole; one frame more makes it streamed.
    std::uint32_t WholeSoundLimit(std::uint32_t group)
    {
        const std::uint32_t buffers = group == 0 ? kWholeBuffersGroup0 : group == 1 ? kWholeBuffersGroup1 : kWholeBuffersOther;
        return buffers * Sound::kStreamBufferFrames;
    }

    // Holds a value that is too large at the 32-bit maximum, where a plain cast would wrap round
    // to a small position.
    std::uint32_t FitU32(std::uint64_t value)
    {
        return static_cast<std::uint32_t>(std::min<std::uint64_t>(value, std::numeric_limits<std::uint32_t>::max()));
    }
}

Sound::Placement::Placement()
    : innerCone(kFullConeTurn), outerCone(kFullConeTurn), minDistance(kDefaultMinDistance), maxDistance(kDefaultMaxDistance)
{
}

// bufferFrames_ is computed from the member voiceGroup_, which is already limited, not from the
// parameter. That works because voiceGroup_ is declared earlier in the class, and the order of
// declaration has to stay so.
Sound::Sound(const String& path, bool is3D, bool looping, bool cone, std::uint32_t voiceGroup, std::uint32_t auxGroup,
             bool keepInMemory)
    : voiceGroup_(std::min(voiceGroup, kLastVoiceGroup)),
      auxGroup_(auxGroup > kLastAuxGroup ? 0 : auxGroup),
      name_(path),
      is3D_(is3D),
      cone_(cone),
      keepInMemory_(keepInMemory),
      looping_(looping),
      streamFormat_(0),
      streamRate_(0),
      streamQueueDepth_(0),
      bufferFrames_(voiceGroup_ == 0 ? 2 * kStreamBufferFrames : kStreamBufferFrames)
{
}

// kUserStreamFlag is set here once and is in none of the clearing masks, so IsUserStream gives the
// same answer for the whole life of the sound.
Sound::Sound(std::uint32_t sampleRate, std::uint32_t queueDepth, std::uint32_t formatCode, bool is3D, bool cone,
             std::uint32_t voiceGroup, std::uint32_t auxGroup)
    : voiceGroup_(std::min(voiceGroup, kLastVoiceGroup)),
      auxGroup_(auxGroup > kLastAuxGroup ? 0 : auxGroup),
      name_("<User stream>"),
      is3D_(is3D),
      cone_(cone),
      keepInMemory_(false),
      looping_(false),
      streamFormat_(formatCode),
      streamRate_(sampleRate),
      streamQueueDepth_(queueDepth),
      bufferFrames_(voiceGroup_ == 0 ? 2 * kStreamBufferFrames : kStreamBufferFrames),
      flags_(kUserStreamFlag)
{
}

Sound::~Sound() = default;

std::int32_t Sound::Release()
{
    const std::int32_t left = DecrementRef();
    if (left == 0)
    {
        // Stored before LetGo, which may delete the object. After that call only the local count
        // may be used.
        released_.store(true, std::memory_order_release);
        LetGo();
    }
    return left;
}

void Sound::HandToThread()
{
    // Must be called while the caller still holds the sound. The count starts at 1 for all holders
    // together, and this adds the thread's share.
    owners_.fetch_add(1, std::memory_order_relaxed);
}

void Sound::LetGo()
{
    // With the thread's share the count is 2: the last Release brings it to 1 and the object
    // stays, then the thread's LetGo brings it to 0 and deletes it. The two can also come in the
    // other order. Acquire-release ordering makes the other side's writes visible before the
    // destructor runs.
    if (owners_.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

bool Sound::Update(SoundHost& host, std::uint32_t counter)
{
    float volume = 1.0f;
    bool parametersChanged = TakeRequests(volume);
    // Worked out anew in each step, since the gain can change without any request from a caller.
    if (is3D_)
        volume *= host.GetDistanceGain(applied_.position, applied_.minDistance, applied_.maxDistance);
    // Differences up to the tolerance are not passed on, which spares the voice a full set of
    // parameter calls in each step.
    if (std::fabs(appliedVolume_ - volume) > kVolumeTolerance)
    {
        appliedVolume_ = volume;
        parametersChanged = true;
    }

    bool preparedNow = false;
    if ((Flags() & VOICE_INTERNAL_PREPARED) == 0)
    {
        // Requests wait in the flags meanwhile, so a play asked for now is carried out once the
        // sound gets its turn.
        if (counter > kLastPreparingCounter)
            return false;
        // While the decoder is waiting, the prepared bit stays clear and the next step tries
        // again. After a failure the bit is set without a voice, so the next update finishes the
        // sound.
        const Preparation preparation = Prepare(host);
        if (preparation == Preparation::kWaiting)
            return false;
        flags_.fetch_or(VOICE_INTERNAL_PREPARED, std::memory_order_acq_rel);
        SetState(kStopped);
        if (preparation == Preparation::kFailed)
            return true;
        preparedNow = true;
    }
    // The flags are read afresh here, so requests that came in during the preparation count as
    // seen.
    ApplyRequest(Flags(), parametersChanged);
    return preparedNow;
}

bool Sound::TakeRequests(float& volume)
{
    // The setters store a value and its bit under this same lock, so a bit found here always comes
    // with its value.
    SpinLockGuard guard(lock_);
    applied_ = requested_;
    volume = requestedVolume_;
    if ((Flags() & VOICE_INTERNAL_POOL_TIMESET) != 0)
    {
        // The position moves to a field of the sound thread and the request bit becomes
        // NEED_TIMESET. A later SetPlayPosition can then announce a new position without
        // disturbing the one being applied.
        pendingPlayPosition_ = requestedPlayPosition_;
        flags_.fetch_and(~VOICE_INTERNAL_POOL_TIMESET, std::memory_order_acq_rel);
        flags_.fetch_or(VOICE_INTERNAL_NEED_TIMESET, std::memory_order_acq_rel);
    }
    // Taken now, so that a change requested later in this step waits for
    // the next one instead of being cleared with this one.
    return (flags_.fetch_and(~VOICE_INTERNAL_NEED_PARAMUPD, std::memory_order_acq_rel) & VOICE_INTERNAL_NEED_PARAMUPD) != 0;
}

Sound::Preparation Sound::Prepare(SoundHost& host)
{
    // A decoder that was still waiting in an earlier step is kept and asked again, not made anew.
    if (!decoder_)
        SetDecoder(MakeDecoder());
    if (decoder_ && !decoder_->Prepare())
        return Preparation::kWaiting;
    // A rate of 0 would divide every length and position by zero.
    if (decoder_ && (!decoder_->IsOpen() || decoder_->GetChannels() == 0 || decoder_->GetSampleRate() == 0))
        SetDecoder(nullptr);
    if (!decoder_)
    {
        std::fprintf(stderr, kNoSampler, GetName());
        // Reported as done, not as failed, so that this same update goes on to ApplyRequest and
        // finishes the sound there.
        return Preparation::kDone;
    }
    return CreateVoice(host) ? Preparation::kDone : Preparation::kFailed;
}

std::unique_ptr<SoundDecoder> Sound::MakeDecoder() const
{
    if (IsUserStream())
        return CreateUserStreamDecoder(streamFormat_, streamRate_, streamQueueDepth_);
    return CreateSoundDecoder(name_, looping_, keepInMemory_);
}

void Sound::SetDecoder(std::unique_ptr<SoundDecoder> decoder)
{
    // Declared outside the locked block so that the old decoder is destroyed after the lock is
    // released and a stream writer need not wait for it.
    std::unique_ptr<SoundDecoder> previous;
    {
        std::lock_guard<std::mutex> guard(decoderLock_);
        previous = std::exchange(decoder_, std::move(decoder));
    }
}

// False means a decoding error only. A voice that could not be made returns true, and ApplyRequest
// then ends the sound in the same step.
bool Sound::CreateVoice(SoundHost& host)
{
    const SoundDecoder& decoder = *decoder_;
    sampleRate_ = decoder.GetSampleRate();
    const std::uint32_t totalFrames = decoder.GetTotalFrames();
    length_.store(ToMilliseconds(totalFrames), std::memory_order_relaxed);
    streamed_ = IsUserStream() || totalFrames > WholeSoundLimit(voiceGroup_);
    const SAL_VoiceKind kind = !is3D_ ? SAL_VOICE_PLAIN : cone_ ? SAL_VOICE_3D_CONE : SAL_VOICE_3D;
    const SAL_Format format =
        IsUserStream() ? static_cast<SAL_Format>(streamFormat_) : FileFormatOf(decoder.GetChannels(), decoder.GetBits());

    RefHolder<SAL_Voice> voice;
    // Without a device the holder stays empty and takes the same way out as a voice the device
    // could not make.
    if (RefHolder<SAL_Device> device = host.GetDevice())
        voice = device->CreateVoice(static_cast<std::int32_t>(voiceGroup_), auxGroup_ == 1 ? 1 : 0, kind, format,
                                    sampleRate_, streamed_ ? 2 : 1, streamed_ ? bufferFrames_ : totalFrames, nullptr);
    if (!voice)
    {
        std::fprintf(stderr, kNoVoice, GetName());
        return true;
    }
    SetVoice(std::move(voice));

    const std::size_t frameSize = decoder.GetFrameSize();
    if (streamed_)
    {
        sampleBuffer_.assign(frameSize * bufferFrames_, 0);
        framesRead_ = 0;
        bool came = false;
        if (ReadBuffer(came))
        {
            // Only the first buffer is filled at this point, so the sound can still take more
            // data.
            if (came)
                needsData_.store(1, std::memory_order_release);
            return true;
        }
    }
    else
    {
        std::vector<std::uint8_t> whole(frameSize * totalFrames, 0);
        // Read without looping, because the voice repeats the buffer by itself. A streamed sound
        // passes looping_ to its decoder instead.
        if (decoder_->Read(0, whole.data(), totalFrames, false) >= 0)
        {
            // The voice keeps its own copy.
            voice_->SubmitBuffer(whole.data(), static_cast<std::int32_t>(totalFrames), false);
            voice_->SetLooping(looping_);
            return true;
        }
    }
    std::fprintf(stderr, kSamplingError, GetName());
    sampleBuffer_ = {};
    SetVoice({});
    SetDecoder(nullptr);
    return false;
}

void Sound::SetVoice(RefHolder<SAL_Voice> voice)
{
    voice_ = std::move(voice);
    // Lets IsValid answer on other threads without touching voice_, which belongs to the sound
    // thread.
    hasVoice_.store(static_cast<bool>(voice_), std::memory_order_release);
}

// The order of the tests is the priority of the requests: seek, stop, rewind before play, play,
// pause, and last the feeding of a playing voice. A prepared sound without a voice finishes
// whatever was asked.
void Sound::ApplyRequest(std::uint32_t seen, bool parametersChanged)
{
    if (!voice_)
        return Complete(seen, kFullClear, VOICE_INTERNAL_FINISHED, kFinished);
    if ((seen & VOICE_INTERNAL_NEED_TIMESET) != 0)
    {
        MoveToPendingPosition();
        // The play request is kept and the playing bit cleared. SetPlayPosition(5000) followed by
        // Play therefore seeks and pauses in one step and starts from 5000 ms in the next.
        return Complete(seen, kPlayKeepingClear, VOICE_INTERNAL_PAUSED, kPaused);
    }
    // Stopping a sound that is already stopped does nothing here; the bit goes when a later
    // request completes.
    if ((seen & VOICE_INTERNAL_WANT_TO_STOP) != 0 && (seen & VOICE_INTERNAL_STOPED) == 0)
    {
        StopVoice();
        return Complete(seen, kFullClear, VOICE_INTERNAL_STOPED, kStopped);
    }
    if ((seen & VOICE_INTERNAL_RESET_ON_PLAY) != 0)
    {
        StopVoice();
        // Complete also updates seen, which clears the playing bit in it. The test for play below
        // then passes, and rewind and start happen in one step.
        Complete(seen, kPlayKeepingClear, VOICE_INTERNAL_STOPED, kStopped);
        if (!voice_)
            return;
    }
    // A play request for a sound that is playing already falls through to the feeding below, which
    // clears the bit.
    if ((seen & VOICE_INTERNAL_WANT_TO_PLAY) != 0 && (seen & VOICE_INTERNAL_PLAYING) == 0)
    {
        StartVoice();
        return Complete(seen, kFullClear, VOICE_INTERNAL_PLAYING, kPlaying);
    }
    if ((seen & VOICE_INTERNAL_WANT_TO_PAUSE) != 0)
    {
        voice_->Pause();
        return Complete(seen, kFullClear, VOICE_INTERNAL_PAUSED, kPaused);
    }
    if ((seen & VOICE_INTERNAL_PLAYING) == 0)
        return;
    if (FeedVoice(parametersChanged))
        Complete(seen, kFullClear, VOICE_INTERNAL_PLAYING, kPlaying);
    else
        Complete(seen, kFullClear, VOICE_INTERNAL_STOPED, kFinished);
}

void Sound::Complete(std::uint32_t& seen, std::uint32_t mask, std::uint32_t set, State state)
{
    // A request that arrived after this update began is left for the next.
    const std::uint32_t cleared = mask & ~(kRequestBits & ~seen);
    // Example: seen is 0x9 (prepared, play wanted) and a Stop arrives meanwhile, making the flags
    // 0x3. Bit 0x2 was not seen, so it is left alone; with the playing bit set the flags become
    // 0x13, and the next step stops the sound.
    flags_.fetch_and(~cleared, std::memory_order_acq_rel);
    flags_.fetch_or(set, std::memory_order_acq_rel);
    seen = (seen & ~cleared) | set;
    if (state == kFinished)
        Finish();
    else
        SetState(state);
}

void Sound::Finish()
{
    // The state comes first, because dropping the reference may release the sound. The thread's
    // own share in owners_ keeps the object alive for the code that follows.
    SetState(kFinished);
    DropFinishReference();
}

void Sound::DropFinishReference()
{
    // The old flags returned by fetch_and show the bit to one caller only, so the reference is
    // dropped once.
    if ((flags_.fetch_and(~VOICE_INTERNAL_RELEASE_ON_FIN, std::memory_order_acq_rel) & VOICE_INTERNAL_RELEASE_ON_FIN) != 0)
        Release();
}

void Sound::DropFinishReferenceIfOver()
{
    // Needed for a bit set after the sound had ended: a finished sound that stays idle goes
    // through no further transition that would drop the reference.
    if (GetState() == kFinished || !IsValid())
        DropFinishReference();
}

void Sound::Detach()
{
    SetDecoder(nullptr);
    SetVoice({});
    effectInUse_.Release();
    // Moved out under the lock but let go after it, so the effect is not destroyed while the spin
    // lock is held.
    RefHolder<SAL_Effect> requested;
    {
        SpinLockGuard guard(lock_);
        requested = std::move(requestedEffect_);
        detached_ = true;
    }
    sampleBuffer_ = {};
    // Setting the prepared bit even on a sound that never got so far makes IsValid look at
    // hasVoice_, which is false by now.
    flags_.fetch_or(VOICE_INTERNAL_PREPARED | VOICE_INTERNAL_FINISHED, std::memory_order_acq_rel);
    Finish();
}

// Reads applied_ without the lock, which is fine on the sound thread because nothing else writes
// it.
void Sound::ApplyParameters()
{
    if (is3D_)
    {
        voice_->Set3D(applied_.position, applied_.direction, applied_.velocity);
        voice_->SetPitch(applied_.pitch);
        if (cone_)
            voice_->SetCone(applied_.innerCone, applied_.outerCone);
    }
    else
    {
        voice_->SetPitch(applied_.pitch);
        voice_->SetPan(applied_.pan);
    }
    voice_->SetVolume(appliedVolume_);
    RefHolder<SAL_Effect> requested;
    {
        SpinLockGuard guard(lock_);
        requested = std::move(requestedEffect_);
    }
    // An empty holder means that no new effect was asked for, and the one in use stays.
    if (requested && requested.Get() != effectInUse_.Get())
    {
        effectInUse_ = requested;
        voice_->SetEffect(effectInUse_);
    }
}

void Sound::StartVoice()
{
    ApplyParameters();
    // A streamed sound has its first buffer queued already.
    const bool playNow = framesRead_ > 0;
    if (playNow)
        voice_->Play();
    UpdatePosition();
    if (streamed_ && voice_->GetFreeBufferCount() > 0)
    {
        bool came = false;
        if (!ReadBuffer(came))
            return LoseVoiceAfterError();
        needsData_.store(came ? 0 : 1, std::memory_order_release);
    }
    if (!playNow)
        voice_->Play();
}

bool Sound::FeedVoice(bool parametersChanged)
{
    if (parametersChanged)
        ApplyParameters();
    UpdatePosition();
    // The voice has run out of data or reached its end. StopVoice rewinds it and queues the first
    // buffer again for a later play.
    if (voice_->GetState() != SAL_VOICE_STATE_PLAYING)
    {
        StopVoice();
        return false;
    }
    if (!streamed_ || voice_->GetFreeBufferCount() == 0)
        return true;
    // Must be asked before ReadBuffer, which may fill the free buffer again. A buffer of 14704
    // frames at 44100 Hz adds 333 ms to positionBase_.
    const std::uint32_t played = voice_->GetFreeBufferFrames(0);
    bool came = false;
    if (!ReadBuffer(came))
    {
        LoseVoiceAfterError();
        return false;
    }
    // The buffer that played is counted once, when it is queued again: a
    // buffer left free at the end of the data stays free step after step.
    if (came)
        positionBase_ += ToMilliseconds(played);
    needsData_.store(came ? 0 : 1, std::memory_order_release);
    return true;
}

// May lose the voice when the first buffer cannot be decoded again, so a caller that goes on to
// use voice_ has to test it first.
void Sound::StopVoice()
{
    voice_->Stop();
    voice_->Rewind();
    if (streamed_)
    {
        voice_->ResetQueue();
        // Reading starts over from frame 0, and the buffer queued here is what lets StartVoice
        // play at once.
        framesRead_ = 0;
        bool came = false;
        if (!ReadBuffer(came))
            LoseVoiceAfterError();
        else if (came)
            needsData_.store(1, std::memory_order_release);
    }
    position_.store(0, std::memory_order_relaxed);
    positionBase_ = 0;
}

void Sound::MoveToPendingPosition()
{
    if (streamed_)
    {
        voice_->Stop();
        voice_->Rewind();
        voice_->ResetQueue();
        // The product needs 64 bits: 44100 Hz times 100000 ms is 4.41 billion, beyond 32 bits,
        // though the result of 4410000 frames fits.
        framesRead_ = FitU32(std::uint64_t{sampleRate_} * pendingPlayPosition_ / kMillisecondsPerSecond);
        bool came = false;
        if (!ReadBuffer(came))
            return LoseVoiceAfterError();
        if (came)
            needsData_.store(1, std::memory_order_release);
        // Set before StartVoice, whose UpdatePosition adds the voice's offset to this base.
        positionBase_ = pendingPlayPosition_;
        position_.store(0, std::memory_order_relaxed);
        pendingPlayPosition_ = 0;
        StartVoice();
        // StartVoice reads a further buffer and can lose the voice in doing so.
        if (voice_)
            voice_->Pause();
        return;
    }
    // A position past the end becomes the end: 5000 ms in a sound of 2000 ms gives 2000.
    const std::uint32_t target = std::min(pendingPlayPosition_, GetLength());
    voice_->Rewind();
    voice_->SetSampleOffset(FitU32(std::uint64_t{sampleRate_} * target / kMillisecondsPerSecond));
    voice_->Play();
    voice_->Pause();
    UpdatePosition();
    pendingPlayPosition_ = 0;
}

// No frames and no error is a normal result, such as a stream with nothing to give yet: it returns
// true with came false. After false, came is left as it was.
bool Sound::ReadBuffer(bool& came)
{
    const std::int32_t frames = decoder_->Read(framesRead_, sampleBuffer_.data(), bufferFrames_, looping_);
    if (frames < 0)
        return false;
    framesRead_ += static_cast<std::uint32_t>(frames);
    came = frames > 0;
    if (came)
        voice_->SubmitBuffer(sampleBuffer_.data(), frames, false);
    return true;
}

void Sound::LoseVoiceAfterError()
{
    std::fprintf(stderr, kSamplingError, GetName());
    SetVoice({});
    // Withdraws a waiting play as well. The next update finds no voice and finishes the sound, so
    // callers must not use voice_ after this.
    Stop();
}

void Sound::UpdatePosition()
{
    const std::int32_t offset = voice_->GetSampleOffset();
    // A negative offset counts as the start. With a base of 333 ms, an offset of 4410 frames at
    // 44100 Hz gives 433 ms.
    const std::uint64_t played = offset > 0 ? static_cast<std::uint64_t>(offset) : 0;
    position_.store(FitU32(std::uint64_t{ToMilliseconds(played)} + positionBase_), std::memory_order_relaxed);
}

std::uint32_t Sound::ToMilliseconds(std::uint64_t frames) const
{
    // The rate is 0 until CreateVoice has read it from the decoder. Fractions of a millisecond are
    // cut off.
    return sampleRate_ == 0 ? 0 : FitU32(frames * kMillisecondsPerSecond / sampleRate_);
}

bool Sound::WriteUserStream(const void* data, std::uint32_t bytes)
{
    if (!IsUserStream())
        return false;
    // The sound thread may swap the decoder at any time; the lock keeps it alive until the write
    // is over.
    std::lock_guard<std::mutex> guard(decoderLock_);
    return decoder_ && decoder_->Write(data, bytes);
}

void Sound::SetReleaseOnFinish()
{
    flags_.fetch_or(VOICE_INTERNAL_RELEASE_ON_FIN, std::memory_order_acq_rel);
}

bool Sound::IsValid() const
{
    // Update sets the prepared bit after the voice is in place, so a thread that sees the bit also
    // sees the right hasVoice_.
    return (Flags() & VOICE_INTERNAL_PREPARED) == 0 || hasVoice_.load(std::memory_order_acquire);
}

void Sound::Play(bool releaseOnFinish)
{
    // Taken before the bit is visible, since the sound thread may drop the reference as soon as it
    // sees it.
    if (releaseOnFinish)
        AddRef();
    std::uint32_t old = Flags();
    std::uint32_t next = 0;
    do
    {
        // Example: a playing sound with a stop waiting has 0x13. The play bit makes it 0x1B, and
        // trading the stop for a rewind gives 0x4019. If another thread changes the flags in
        // between, the loop works it out again from the new value.
        next = old | VOICE_INTERNAL_WANT_TO_PLAY;
        // A stop the sound thread has not applied yet turns into a rewind
        // before this play.
        if ((old & VOICE_INTERNAL_WANT_TO_STOP) != 0 && (old & VOICE_INTERNAL_STOPED) == 0)
            next = (next & ~VOICE_INTERNAL_WANT_TO_STOP) | VOICE_INTERNAL_RESET_ON_PLAY;
        if (releaseOnFinish)
            next |= VOICE_INTERNAL_RELEASE_ON_FIN;
    } while (!flags_.compare_exchange_weak(old, next, std::memory_order_acq_rel, std::memory_order_acquire));
    // The end of the sound drops one reference, however many plays asked
    // for it.
    if (releaseOnFinish && (old & VOICE_INTERNAL_RELEASE_ON_FIN) != 0)
        Release();
}

void Sound::Stop()
{
    std::uint32_t old = Flags();
    // Both bits change in one exchange, so the sound thread cannot see the stop together with the
    // play it cancels.
    while (!flags_.compare_exchange_weak(old, (old & ~VOICE_INTERNAL_WANT_TO_PLAY) | VOICE_INTERNAL_WANT_TO_STOP,
                                         std::memory_order_acq_rel, std::memory_order_acquire))
    {
    }
}

void Sound::Pause()
{
    flags_.fetch_or(VOICE_INTERNAL_WANT_TO_PAUSE, std::memory_order_acq_rel);
}

void Sound::SetRequestBits(std::uint32_t bits)
{
    flags_.fetch_or(bits, std::memory_order_acq_rel);
}

void Sound::SetVolume(float volume)
{
    SpinLockGuard guard(lock_);
    requestedVolume_ = std::clamp(volume, 0.0f, 1.0f);
    SetRequestBits(VOICE_INTERNAL_NEED_PARAMUPD);
}

void Sound::SetPan(float pan)
{
    SpinLockGuard guard(lock_);
    requested_.pan = std::clamp(pan, -1.0f, 1.0f);
    SetRequestBits(VOICE_INTERNAL_NEED_PARAMUPD);
}

void Sound::SetPitch(float pitch)
{
    SpinLockGuard guard(lock_);
    requested_.pitch = std::clamp(pitch, kMinPitch, kMaxPitch);
    SetRequestBits(VOICE_INTERNAL_NEED_PARAMUPD);
}

float Sound::GetVolume() const
{
    SpinLockGuard guard(lock_);
    return requestedVolume_;
}

void Sound::SetPlayPosition(std::uint32_t milliseconds)
{
    SpinLockGuard guard(lock_);
    requestedPlayPosition_ = milliseconds;
    SetRequestBits(VOICE_INTERNAL_POOL_TIMESET | VOICE_INTERNAL_NEED_PARAMUPD);
}

void Sound::Set3D(const Vector4& position, const Vector4& direction, const Vector4& velocity, float innerCone,
                  float outerCone)
{
    SpinLockGuard guard(lock_);
    // Uses the maximum distance applied last, so a new one from SetDistances counts only after the
    // sound thread has taken it. With the default of 500 the limit is 250, and a speed of 300 is
    // cut to 250 in the same direction.
    const float limit = applied_.maxDistance * 0.5f;
    Vector4 limited = velocity;
    if (std::sqrt(Dot3(velocity, velocity)) > limit)
    {
        const Vector4 unit = Normalize3(velocity);
        limited = {unit.x * limit, unit.y * limit, unit.z * limit, unit.w * limit};
    }
    requested_.position = position;
    requested_.direction = direction;
    requested_.velocity = limited;
    requested_.innerCone = innerCone;
    requested_.outerCone = outerCone;
    SetRequestBits(VOICE_INTERNAL_NEED_PARAMUPD);
}

void Sound::GetParameters(Vector4* position, Vector4* direction, Vector4* velocity, float* innerCone,
                          float* outerCone, float* minDistance, float* maxDistance, float* pitch, float* pan) const
{
    // The lock keeps the sound thread from replacing applied_ halfway through, so the values all
    // belong to one step. A value set a moment ago shows up only after the next update.
    SpinLockGuard guard(lock_);
    const auto put = [](auto* output, const auto& value) {
        if (output != nullptr)
            *output = value;
    };
    put(position, applied_.position);
    put(direction, applied_.direction);
    put(velocity, applied_.velocity);
    put(innerCone, applied_.innerCone);
    put(outerCone, applied_.outerCone);
    put(minDistance, applied_.minDistance);
    put(maxDistance, applied_.maxDistance);
    put(pitch, applied_.pitch);
    put(pan, applied_.pan);
}

void Sound::SetDistances(float minDistance, float maxDistance)
{
    SpinLockGuard guard(lock_);
    requested_.minDistance = std::max(minDistance, 0.0f);
    // Measured from the minimum already limited above, so the range is never empty: a minimum of
    // 100 with a maximum of 50 gives 100.01.
    requested_.maxDistance = std::max(maxDistance, requested_.minDistance + kMinDistanceSpan);
    SetRequestBits(VOICE_INTERNAL_NEED_PARAMUPD);
}

void Sound::SetEffect(const RefHolder<SAL_Effect>& effect)
{
    // Declared before the guard and so destroyed after it: the replaced effect is let go once the
    // spin lock is free.
    RefHolder<SAL_Effect> previous;
    SpinLockGuard guard(lock_);
    // A sound whose manager stopped keeps no effect of a device now gone.
    if (detached_)
        return;
    previous = std::exchange(requestedEffect_, effect);
    SetRequestBits(VOICE_INTERNAL_NEED_PARAMUPD);
}
