/*
 * Plays buffers through one FAudio source voice, made when a Play, rewind or seek first needs it.
 * Each BufferRecord is owned by pool_ and listed in either free_ or queued_. DoSubmitBuffer copies
 * data into a free record and queues it, SubmitRecord hands it to the source voice, OnBufferEnd
 * lowers its count on the engine's thread, and UpdateQueue later moves it back to free_. The
 * position is the source voice's running sample count less sampleBase_. A voice with exactly one
 * buffer can loop and seek; the others are streaming, and rewinding one throws its source voice
 * away.
 */
#include "sound/BackendXAudio2/SAL_XAudio2_Voice.h"

#include "core/MemoryManager.h"
#include "sound/BackendXAudio2/SAL_XAudio2_Device.h"
#include "sound/BackendXAudio2/SAL_XAudio2_Effect.h"

#include <F3DAudio.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
    // The fixed cone of kind 4: all but a sliver of the sphere.
    constexpr float kWideConeInner = 3.1414926f;
    constexpr float kWideConeOuter = 3.1415927f;
    constexpr float kConeOuterVolume = 0.1f;

    // A zero vector stays zero.
    F3DAUDIO_VECTOR Normalised(const Vector4& vector)
    {
        const float length = std::sqrt(vector.x * vector.x + vector.y * vector.y + vector.z * vector.z);
        if (length == 0.0f)
            return F3DAUDIO_VECTOR{0.0f, 0.0f, 0.0f};
        return F3DAUDIO_VECTOR{vector.x / length, vector.y / length, vector.z / length};
    }

    // Perpendicular to the front, not normalised.
    F3DAUDIO_VECTOR TopFor(const F3DAUDIO_VECTOR& n)
    {
        // The sign test picks the sum or difference that cannot cancel: front (0, 0.6, -0.8) gives
        // y - z = 1.4, while adding would turn (0, 0.7, -0.7) into a zero top.
        if ((n.y < 0.0f) == (n.z < 0.0f))
            return F3DAUDIO_VECTOR{n.y + n.z, -n.x, -n.x};
        return F3DAUDIO_VECTOR{n.y - n.z, -n.x, n.x};
    }

    void NoBufferNotice(FAudioVoiceCallback*, void*) {}
    void NoPassStart(FAudioVoiceCallback*, std::uint32_t) {}
    void NoNotice(FAudioVoiceCallback*) {}
    void NoError(FAudioVoiceCallback*, void*, std::uint32_t) {}
}

SAL_XAudio2_Voice::BufferRecord::~BufferRecord()
{
    MemoryManager::Free(storage);
}

// One table serves every voice, as the context passed with a buffer leads to its record. The
// entries must stay in the order of the struct's fields.
FAudioVoiceCallback* SAL_XAudio2_Voice::SharedCallback()
{
    static FAudioVoiceCallback callback{&SAL_XAudio2_Voice::OnBufferEnd, &NoBufferNotice, &NoBufferNotice,
                                        &NoNotice, &NoError, &NoNotice, &NoPassStart};
    return &callback;
}

// Runs on the engine's thread, so it touches nothing but the atomic count and leaves the lists to
// UpdateQueue.
void SAL_XAudio2_Voice::OnBufferEnd(FAudioVoiceCallback*, void* context)
{
    if (context != nullptr)
        static_cast<BufferRecord*>(context)->unfinished.fetch_sub(1, std::memory_order_acq_rel);
}

SAL_XAudio2_Voice::SAL_XAudio2_Voice(SAL_XAudio2_Device& device, const SAL_VoiceSetup& setup)
    : SAL_Voice(device, setup), streaming_(setup.bufferCount != 1)
{
    if (!device.IsOwnerThread())
        return;
    for (std::uint32_t i = 0; i < setup.bufferCount; ++i)
        AddRecord();
}

SAL_XAudio2_Voice::~SAL_XAudio2_Voice()
{
    DestroySourceVoice();
}

SAL_XAudio2_Device& SAL_XAudio2_Voice::Device() const
{
    return static_cast<SAL_XAudio2_Device&>(GetDevice());
}

std::uint32_t SAL_XAudio2_Voice::BytesPerFrame() const
{
    return SAL_GetFormatBytesPerFrame(GetFormat());
}

// A new record reports a full buffer's length although it has no storage yet: 1024 frames of 4
// bytes give 4096. pool_ holds it by pointer, so the raw pointers in free_ and queued_ stay valid
// when pool_ grows.
SAL_XAudio2_Voice::BufferRecord* SAL_XAudio2_Voice::AddRecord()
{
    auto record = std::make_unique<BufferRecord>();
    record->byteCount = BytesPerFrame() * GetFramesPerBuffer();
    record->buffer.pContext = record.get();
    BufferRecord* added = record.get();
    pool_.push_back(std::move(record));
    free_.push_back(added);
    return added;
}

// Finished records move to free_ in the order they were queued, and sampleBase_ grows by their
// frames, so the position counts from the oldest buffer still queued. With two buffers of 1000
// frames and 1200 samples played, the base becomes 1000 and the position 200.
void SAL_XAudio2_Voice::UpdateQueue()
{
    const std::uint32_t bytesPerFrame = BytesPerFrame();
    auto finished = std::stable_partition(queued_.begin(), queued_.end(),
                                          [](const BufferRecord* record) { return !record->IsDone(); });
    for (auto it = finished; it != queued_.end(); ++it)
    {
        free_.push_back(*it);
        sampleBase_ += (*it)->byteCount / bytesPerFrame;
    }
    queued_.erase(finished, queued_.end());
}

// Off the owner thread the lists are left alone, so the getters report them as last updated.
void SAL_XAudio2_Voice::UpdateQueueOnOwnerThread()
{
    if (GetDevice().IsOwnerThread())
        UpdateQueue();
}

std::uint32_t SAL_XAudio2_Voice::FramesAt(const std::vector<BufferRecord*>& records, std::uint32_t index) const
{
    return index < records.size() ? records[index]->byteCount / BytesPerFrame() : 0;
}

std::uint32_t SAL_XAudio2_Voice::GetQueuedBufferCount()
{
    UpdateQueueOnOwnerThread();
    return static_cast<std::uint32_t>(queued_.size());
}

std::uint32_t SAL_XAudio2_Voice::GetQueuedBufferFrames(std::uint32_t index)
{
    UpdateQueueOnOwnerThread();
    return FramesAt(queued_, index);
}

std::uint32_t SAL_XAudio2_Voice::GetFreeBufferCount()
{
    UpdateQueueOnOwnerThread();
    return static_cast<std::uint32_t>(free_.size());
}

std::uint32_t SAL_XAudio2_Voice::GetFreeBufferFrames(std::uint32_t index)
{
    UpdateQueueOnOwnerThread();
    return FramesAt(free_, index);
}

bool SAL_XAudio2_Voice::DoSubmitBuffer(const void* data, std::uint32_t frames, bool mayGrow)
{
    UpdateQueue();
    if (mayGrow && free_.empty())
        AddRecord();
    if (free_.empty())
        return false;
    // The platform takes buffers below 2 GB, in whole frames.
    const std::uint32_t bytesPerFrame = BytesPerFrame();
    // Frames beyond the limit are dropped and the call still succeeds; at 4 bytes a frame
    // 536870911 frames fit. The product is taken in 64 bits so that it cannot overflow.
    const std::uint64_t maxFrames = (FAUDIO_MAX_BUFFER_BYTES - 1) / bytesPerFrame;
    const auto bytes = static_cast<std::uint32_t>(std::min<std::uint64_t>(frames, maxFrames) * bytesPerFrame);
    BufferRecord* record = free_.front();
    if (record->capacity < bytes)
    {
        // The record stays in free_ until its storage is large enough, so a failure here leaves
        // both lists as they were.
        void* grown = MemoryManager::Realloc(record->storage, bytes);
        if (grown == nullptr)
            return false;
        record->storage = static_cast<std::uint8_t*>(grown);
        record->capacity = bytes;
    }
    free_.erase(free_.begin());
    std::memcpy(record->storage, data, bytes);
    record->byteCount = bytes;
    record->buffer.AudioBytes = bytes;
    record->buffer.pAudioData = record->storage;
    queued_.push_back(record);
    if (source_ != nullptr)
        SubmitRecord(*record);
    else
        record->awaitingVoice = true;
    return true;
}

bool SAL_XAudio2_Voice::DoHasFreeBuffer()
{
    UpdateQueue();
    return !free_.empty();
}

void SAL_XAudio2_Voice::SubmitRecord(BufferRecord& record)
{
    record.awaitingVoice = false;
    // Nothing is left to play from a play begin at or past the end, and the
    // platform would read past the buffer: the buffer counts as played.
    if (record.buffer.PlayBegin >= record.byteCount / BytesPerFrame())
        return;
    // Raised before submitting, because the end can arrive on the engine's thread before the call
    // returns. It is a count and not a flag: a record flushed and submitted again has two ends to
    // come, and only the second brings it to zero.
    record.unfinished.fetch_add(1, std::memory_order_acq_rel);
    // A buffer the platform refuses has no end to wait for.
    if (FAudioSourceVoice_SubmitSourceBuffer(source_, &record.buffer, nullptr) != 0)
        record.unfinished.fetch_sub(1, std::memory_order_acq_rel);
}

void SAL_XAudio2_Voice::SubmitQueued()
{
    for (BufferRecord* record : queued_)
        SubmitRecord(*record);
}

// Must run after the source voice is destroyed: no more ends can arrive then, while one arriving
// after the reset would take a count below zero.
void SAL_XAudio2_Voice::ForgetPlatformBuffers()
{
    for (const auto& record : pool_)
    {
        record->awaitingVoice = false;
        record->unfinished.store(0, std::memory_order_release);
    }
}

// Does nothing when a source voice exists or there is no engine. If the platform refuses one,
// source_ stays null and callers must check it. Volume, ratio, matrix and effect are in place
// before the first buffer is submitted.
void SAL_XAudio2_Voice::CreateSourceVoice()
{
    if (source_ != nullptr || Device().GetEngine() == nullptr)
        return;
    emptyQueueTime_ = 0;
    const SAL_Format format = GetFormat();
    FAudioWaveFormatEx wave{};
    wave.wFormatTag = FAUDIO_FORMAT_PCM;
    wave.nChannels = static_cast<std::uint16_t>(SAL_GetFormatChannels(format));
    wave.nSamplesPerSec = GetSampleRate();
    wave.nAvgBytesPerSec = BytesPerFrame() * GetSampleRate();
    wave.nBlockAlign = static_cast<std::uint16_t>(BytesPerFrame());
    wave.wBitsPerSample = static_cast<std::uint16_t>(SAL_GetFormatBitsPerSample(format));
    wave.cbSize = 0;
    FAudioSourceVoice* source = nullptr;
    if (FAudio_CreateSourceVoice(Device().GetEngine(), &source, &wave, 0, kMaxFrequencyRatio, SharedCallback(),
                                 nullptr, nullptr) != 0)
        return;
    source_ = source;

    // The loop has to be in the buffer before SubmitQueued hands it over, which is why
    // ApplyLooping returns true only while there is no source voice.
    if (!streaming_ && IsLooping() && !queued_.empty())
    {
        queued_.front()->buffer.LoopBegin = 0;
        queued_.front()->buffer.LoopCount = FAUDIO_LOOP_INFINITE;
    }
    FAudioVoice_SetVolume(source_, RefreshAppliedVolume(), FAUDIO_COMMIT_NOW);
    ApplyFrequencyRatio();
    if (GetKind() == SAL_VOICE_PLAIN)
        ApplyPanMatrix();
    AttachEffect();
    Update3D();
    SubmitQueued();
}

void SAL_XAudio2_Voice::DestroySourceVoice()
{
    if (source_ == nullptr)
        return;
    // The effect must forget the voice first, or its next ApplyParameters would write to a
    // destroyed one.
    if (auto* effect = static_cast<SAL_XAudio2_Effect*>(GetEffect().Get()))
        effect->Detach(*source_);
    FAudioSourceVoice_FlushSourceBuffers(source_);
    FAudioVoice_DestroyVoice(source_);
    source_ = nullptr;
    ForgetPlatformBuffers();
}

void SAL_XAudio2_Voice::ApplyFrequencyRatio()
{
    FAudioSourceVoice_SetFrequencyRatio(source_, dopplerRatio_ * GetPitch(), FAUDIO_COMMIT_NOW);
}

void SAL_XAudio2_Voice::ApplyPanMatrix()
{
    const std::uint32_t channels = SAL_GetFormatChannels(GetFormat());
    float matrix[16] = {};
    // Sixteen coefficients cover two source channels on eight outputs.
    Device().ComputePanMatrix(matrix, GetPan(), channels == 1 ? 1 : 2);
    FAudioVoice_SetOutputMatrix(source_, nullptr, channels, Device().GetOutputChannels(), matrix, FAUDIO_COMMIT_NOW);
}

void SAL_XAudio2_Voice::AttachEffect()
{
    auto* effect = static_cast<SAL_XAudio2_Effect*>(GetEffect().Get());
    if (effect == nullptr)
    {
        FAudioVoice_SetEffectChain(source_, nullptr);
        return;
    }
    // The reverb puts out as many channels as the voice has, so the output matrix still fits. The
    // chain is set before Attach, which sends parameters to the effect in it.
    FAudioEffectDescriptor descriptor{effect->GetReverb(), 1, SAL_GetFormatChannels(GetFormat())};
    FAudioEffectChain chain{1, &descriptor};
    FAudioVoice_SetEffectChain(source_, &chain);
    FAudioVoice_EnableEffect(source_, 0, FAUDIO_COMMIT_NOW);
    effect->Attach(*source_);
}

void SAL_XAudio2_Voice::Update3D()
{
    if (source_ == nullptr || GetKind() == SAL_VOICE_PLAIN)
        return;
    float dopplerFactor = 1.0f;
    Device().Get3DParameters(&dopplerFactor, nullptr, nullptr);
    const std::uint32_t channels = SAL_GetFormatChannels(GetFormat());

    float azimuths[8] = {};
    F3DAUDIO_EMITTER emitter{};
    emitter.Position = SAL_XAudio2_Device::ToX3DVector(GetPosition());
    emitter.Velocity = SAL_XAudio2_Device::ToX3DVector(GetVelocity());
    emitter.InnerRadiusAngle = SAL_XAudio2_Device::kInnerRadiusAngle;
    emitter.ChannelCount = channels;
    emitter.ChannelRadius = channels == 1 ? 0.0f : 1.0f;
    emitter.pChannelAzimuths = azimuths;
    // Distance does not lower the matrix levels, for the same reason as in ComputePanMatrix.
    emitter.CurveDistanceScaler = std::numeric_limits<float>::max();
    emitter.DopplerScaler = dopplerFactor;

    F3DAUDIO_CONE cone{};
    if (GetKind() == SAL_VOICE_3D)
    {
        emitter.OrientFront = {1.0f, 0.0f, 0.0f};
        emitter.OrientTop = {0.0f, 1.0f, 0.0f};
    }
    else
    {
        emitter.OrientFront = Normalised(GetDirection());
        emitter.OrientTop = TopFor(emitter.OrientFront);
        // Without a shaped cone both volumes are 1, so the direction does not change the level; a
        // shaped one goes from 1 inside to 0.1 outside.
        const bool shaped = GetKind() == SAL_VOICE_3D_CONE;
        cone.InnerAngle = shaped ? GetConeInnerAngle() : kWideConeInner;
        cone.OuterAngle = shaped ? GetConeOuterAngle() : kWideConeOuter;
        cone.InnerVolume = 1.0f;
        cone.OuterVolume = shaped ? kConeOuterVolume : 1.0f;
        cone.InnerLPF = cone.OuterLPF = cone.InnerReverb = cone.OuterReverb = 1.0f;
        emitter.pCone = &cone;
    }

    float matrix[SAL_XAudio2_Device::kMaxMatrixLevels] = {};
    F3DAUDIO_DSP_SETTINGS settings{};
    settings.pMatrixCoefficients = matrix;
    settings.SrcChannelCount = channels;
    settings.DstChannelCount = Device().GetOutputChannels();
    Device().Calculate3D(emitter, settings);
    FAudioVoice_SetOutputMatrix(source_, Device().GetMasteringVoice(), channels, Device().GetOutputChannels(), matrix,
                                FAUDIO_COMMIT_NOW);

    float ratio = settings.DopplerFactor;
    // Written so that a NaN ratio also fails the test and takes the upper limit.
    if (!(ratio <= kMaxFrequencyRatio))
        ratio = kMaxFrequencyRatio;
    ratio = std::max(ratio, kMinDopplerRatio);
    // Tiny changes are not sent. dopplerRatio_ keeps the last ratio taken, which CreateSourceVoice
    // also applies to a new source voice.
    if (std::fabs(ratio - dopplerRatio_) > kChangeTolerance)
    {
        dopplerRatio_ = ratio;
        ApplyFrequencyRatio();
    }
}

void SAL_XAudio2_Voice::DoPlay()
{
    CreateSourceVoice();
    if (source_ == nullptr)
    {
        state_ = SAL_VOICE_STATE_STOPPED;
        return;
    }
    if (state_ == SAL_VOICE_STATE_PLAYING)
        return;
    FAudioSourceVoice_Start(source_, 0, FAUDIO_COMMIT_NOW);
    state_ = SAL_VOICE_STATE_PLAYING;
    emptyQueueTime_ = 0;
}

void SAL_XAudio2_Voice::DoStop()
{
    emptyQueueTime_ = 0;
    if (source_ != nullptr && state_ == SAL_VOICE_STATE_PLAYING)
        FAudioSourceVoice_Stop(source_, 0, FAUDIO_COMMIT_NOW);
    state_ = SAL_VOICE_STATE_STOPPED;
}

// Differs from DoStop only in the state left behind: the platform's Stop keeps buffers and cursor,
// so the next Play goes on from there.
void SAL_XAudio2_Voice::DoPause()
{
    emptyQueueTime_ = 0;
    if (source_ != nullptr && state_ == SAL_VOICE_STATE_PLAYING)
        FAudioSourceVoice_Stop(source_, 0, FAUDIO_COMMIT_NOW);
    state_ = SAL_VOICE_STATE_PAUSED;
}

void SAL_XAudio2_Voice::DoRewind()
{
    CreateSourceVoice();
    DoStop();
    if (source_ == nullptr)
        return;
    if (streaming_)
    {
        // The next Play starts a fresh voice; the queued buffers return to
        // the free list at the next look.
        DestroySourceVoice();
        return;
    }
    // Flushing takes the buffer off the voice, so it must be submitted again from queued_. DoStop
    // has to come first, because XAudio2 leaves the playing buffer in place when a running voice
    // is flushed.
    FAudioSourceVoice_FlushSourceBuffers(source_);
    RestartPositionAt(0);
    SubmitQueued();
}

std::uint64_t SAL_XAudio2_Voice::SamplesPlayed() const
{
    FAudioVoiceState state{};
    FAudioSourceVoice_GetState(source_, &state, 0);
    return state.SamplesPlayed;
}

// The source voice's own count cannot be set, so a jump moves the base: with 5000 played and frame
// 300 the base is 4700 and the position reads 300 at once. On a fresh voice the base goes
// negative.
void SAL_XAudio2_Voice::RestartPositionAt(std::uint32_t frame)
{
    sampleBase_ = static_cast<std::int64_t>(SamplesPlayed()) - frame;
}

std::int32_t SAL_XAudio2_Voice::DoGetSampleOffset()
{
    if (source_ == nullptr)
        return 0;
    std::int64_t offset = std::max<std::int64_t>(static_cast<std::int64_t>(SamplesPlayed()) - sampleBase_, 0);
    // A looping buffer starts over at its end, as the position does.
    const std::uint32_t loopFrames = FramesAt(queued_, 0);
    // With a loop of 1000 frames and 2300 samples since the base, the position is 300.
    if (!streaming_ && IsLooping() && loopFrames != 0)
        offset %= loopFrames;
    return static_cast<std::int32_t>(std::min<std::int64_t>(offset, std::numeric_limits<std::int32_t>::max()));
}

void SAL_XAudio2_Voice::DoSetSampleOffset(std::uint32_t frames)
{
    CreateSourceVoice();
    DoStop();
    if (streaming_ || source_ == nullptr)
        return;
    FAudioSourceVoice_FlushSourceBuffers(source_);
    // Read when the buffer is submitted below; a frame at or past the end makes SubmitRecord count
    // the buffer as played.
    if (!queued_.empty())
        queued_.front()->buffer.PlayBegin = frames;
    RestartPositionAt(frames);
    SubmitQueued();
}

void SAL_XAudio2_Voice::DoResetQueue()
{
    // Rebuilt from pool_, so each record is listed exactly once, whichever list it was in.
    free_.clear();
    for (const auto& record : pool_)
        free_.push_back(record.get());
    queued_.clear();
    for (const auto& record : pool_)
        record->awaitingVoice = false;
    if (source_ != nullptr)
    {
        // The flushed buffers' ends still come, and are counted then.
        DoStop();
        FAudioSourceVoice_FlushSourceBuffers(source_);
        RestartPositionAt(0);
    }
    state_ = SAL_VOICE_STATE_STOPPED;
}

SAL_VoiceState SAL_XAudio2_Voice::GetState()
{
    if (source_ == nullptr || state_ != SAL_VOICE_STATE_PLAYING)
        return state_;
    FAudioVoiceState state{};
    FAudioSourceVoice_GetState(source_, &state, FAUDIO_VOICE_NOSAMPLESPLAYED);
    if (state.BuffersQueued != 0)
        return state_;
    // An empty queue does not stop the voice at once: the first look notes the time, with 0
    // meaning not timed yet, and a later look stops the voice once kDrainSeconds have passed. The
    // check runs only when the state is asked for.
    const SoundClock& clock = Device().GetClock();
    const std::uint64_t now = clock.Now();
    if (emptyQueueTime_ == 0)
        emptyQueueTime_ = now;
    else if (static_cast<double>(now - emptyQueueTime_) / static_cast<double>(clock.TicksPerSecond()) >=
             kDrainSeconds)
        DoStop();
    return state_;
}

bool SAL_XAudio2_Voice::ApplyLooping(bool)
{
    return !streaming_ && source_ == nullptr;
}

void SAL_XAudio2_Voice::ApplyVolume(float applied)
{
    if (source_ != nullptr)
        FAudioVoice_SetVolume(source_, applied, FAUDIO_COMMIT_NOW);
}

void SAL_XAudio2_Voice::ApplyPan()
{
    if (source_ != nullptr)
        ApplyPanMatrix();
}

void SAL_XAudio2_Voice::ApplyPitch()
{
    if (source_ != nullptr)
        ApplyFrequencyRatio();
}

// AttachEffect reads GetEffect, so the new effect must be stored before this runs; with none it
// clears the chain. Detaching keeps the previous effect from sending its parameters to this
// voice's new chain.
void SAL_XAudio2_Voice::ApplyEffect(SAL_Effect* previous)
{
    if (previous != nullptr && source_ != nullptr)
        static_cast<SAL_XAudio2_Effect*>(previous)->Detach(*source_);
    if (source_ != nullptr)
        AttachEffect();
}
