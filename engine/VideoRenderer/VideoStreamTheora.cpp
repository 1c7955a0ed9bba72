#include "VideoRenderer/VideoStreamTheora.h"

#include "VideoRenderer/OggEndPage.h"
#include "VideoRenderer/TheoraFileCheck.h"

#include "core/OpenMode.h"
#include "core/Thread.h"
#include "platform/DebugOutput.h"
#include "vfs/Path.h"
#include "vfs/ResourceManager.h"
#include "vfs/ShadowedFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <sched.h>

namespace
{
constexpr const char* kThreadName = "TheoraProcess";
constexpr std::uint32_t kThreadStack = 0x20000;
constexpr const char* kSourceName = "VideoRenderer\\VideoStreamTheora";
// A diagnostic line with the stream's path.
constexpr std::size_t kLineCapacity = 1024;
// The resource manager's format code for files read as they are.
constexpr std::int32_t kFormatNotNeeded = 5;
constexpr std::uint32_t kMonoFormat = 4;
constexpr std::uint32_t kStereoFormat = 8;

// Where the dead-lock lines come from.
constexpr std::int32_t kSiteGetInfo = 1410;
constexpr std::int32_t kSitePlay = 1454;
constexpr std::int32_t kSiteStopPost = 1479;
constexpr std::int32_t kSiteStopWait = 1501;
constexpr std::int32_t kSitePause = 1531;
constexpr std::int32_t kSiteQuitPost = 299;
constexpr std::int32_t kSiteQuitWait = 316;

// Waits report a dead-lock after these many polls, and give up after the
// second count: a stuck thread then fails the operation instead of hanging
// the caller.
constexpr std::uint32_t kOpenWaitReport = 2500;
constexpr std::uint32_t kOpenWaitLimit = 10000;
constexpr std::uint32_t kQuitWaitReport = 512;
constexpr std::uint32_t kQuitWaitLimit = 1000;
// A post, and the stop's wait for the thread, first yield this many times,
// then poll every millisecond. Only a wait of a second is a dead-lock: the
// thread takes a command after its current step, which may be an idle
// step's 10 ms or a sound's start of up to a quarter of a second, while the
// yields alone pass in well under a millisecond.
constexpr std::uint32_t kPostYields = 512;
constexpr std::uint32_t kPostReport = kPostYields + 1000;
constexpr std::uint32_t kPostLimit = kPostYields + 5000;
// A read in flight is given this many 1 ms polls (after yields) to finish.
constexpr std::uint32_t kReadYields = 1000;
constexpr std::uint32_t kReadWaitLimit = 10000;
// The end of a file waits at most this many 10 ms polls for its sound.
constexpr std::uint32_t kPlayOutLimit = 500;
constexpr std::uint32_t kSoundStartPolls = 251;
constexpr std::uint32_t kSilenceBytes = 4096;
constexpr std::uint32_t kFeedThreshold = 1024;
constexpr double kAudioLead = 1.5;
// Sound tracks above this rate are not played.
constexpr std::uint32_t kMaxSampleRate = 384000;

const VideoStreamInfo kNoInfo;

std::uint64_t MonotonicMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000 + static_cast<std::uint64_t>(now.tv_nsec) / 1000000;
}

void SleepMilliseconds(std::uint32_t milliseconds)
{
    if (milliseconds == 0)
    {
        sched_yield();
        return;
    }
    timespec wait{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000};
    while (nanosleep(&wait, &wait) != 0)
    {
    }
}

// Why the copy is not played as a video; empty when it opens.
std::string TheoraCopyFault(Stream* copy)
{
    if (copy == nullptr || copy->Size() == 0)
        return ShadowedFile::kUnreadable;
    return TheoraFileCheck::FindFault(*copy, VideoStreamTheora::kReadChunk);
}

std::uint32_t ToMilliseconds(double seconds)
{
    return static_cast<std::uint32_t>(std::clamp(seconds * 1000.0, 0.0, 4294967295.0));
}
} // namespace

VideoStreamTiming VideoStreamTiming::System() { return {&MonotonicMilliseconds, &SleepMilliseconds}; }

VideoStreamTheora::VideoStreamTheora(const char* path, bool audio, std::int32_t, VideoStreamTiming timing,
                                     VideoSoundFactory createSound)
    : path_(path != nullptr ? path : ""),
      timing_(std::move(timing)),
      createSound_(std::move(createSound)),
      audioEnabled_(audio)
{
    const String normalized = Path::Normalized(path_);
    ResourceManager& resources = GetResourceManager();
    if (resources.FileExists(normalized, false) && ChooseCopy())
        reader_ = OpenCopy(OpenMode::kReadAsync);
    const std::uint64_t size = !reader_         ? 0
                               : readsGamesOwn_ ? resources.GetFileInfoSize(normalized)
                                                : resources.GetFileSize(normalized);
    // Offsets into the file are 32-bit.
    if (!reader_ || size > 0xFFFFFFFFu)
    {
        reader_.reset();
        SetState(VS_FAILED);
        return;
    }
    fileSize_ = static_cast<std::uint32_t>(size);
    readBuffer_.resize(std::min(fileSize_, kReadChunk));
    StartRead();
    if (!StartThread())
    {
        reader_.reset();
        SetState(VS_FAILED);
    }
}

VideoStreamTheora::~VideoStreamTheora()
{
    if (thread_)
    {
        SetState(VS_CLOSING);
        bool closed = Post(VC_QUIT, kSiteQuitPost);
        for (std::uint32_t polls = 0; closed && GetState() != VS_CLOSED; ++polls)
        {
            if (polls == kQuitWaitReport + 1)
                WriteDeadLock(kSiteQuitWait);
            if (polls > kQuitWaitLimit)
                closed = false;
            else
                timing_.sleep(10);
        }
        // A thread that did not answer is stopped after its current step,
        // which always ends: the stream is then freed safely.
        thread_->Stop();
        thread_.reset();
    }
    SetState(VS_CLOSED);
    Close();
    reader_.reset();
    tailStream_.reset();
}

void VideoStreamTheora::Destroy() { delete this; }

// The thread's own open is the check, made here on the headers alone before
// the thread starts; the game's own files are left to it as they are.
bool VideoStreamTheora::ChooseCopy()
{
    ResourceManager& resources = GetResourceManager();
    const String pack = resources.FindPackManifestOf(Path::Normalized(path_));
    if (pack.IsEmpty())
        return true;
    std::unique_ptr<Stream> copy = OpenCopy(OpenMode::kRead);
    std::string why = TheoraCopyFault(copy.get());
    if (why.empty())
        return true;
    if (!ShadowedFile::ReportRefusedCopy(resources, path_, pack, kFileKind, why, kWithoutIt))
        return false;
    readsGamesOwn_ = true;
    copy = OpenCopy(OpenMode::kRead);
    why = TheoraCopyFault(copy.get());
    if (why.empty())
        return true;
    ShadowedFile::ReportRefusedOwn(resources, path_, kFileKind, why, kWithoutIt);
    return false;
}

std::unique_ptr<Stream> VideoStreamTheora::OpenCopy(std::uint32_t mode) const
{
    ResourceManager& resources = GetResourceManager();
    const String normalized = Path::Normalized(path_);
    if (readsGamesOwn_)
        return resources.OpenBeneathPacks(normalized, mode);
    std::unique_ptr<Stream> stream;
    std::int32_t format = kFormatNotNeeded;
    if (!resources.Open(normalized, mode, stream, format))
        return nullptr;
    return stream;
}

bool VideoStreamTheora::StartThread()
{
    thread_ = std::make_unique<Thread>(kThreadName, &VideoStreamTheora::ThreadStep, this, 0, true, kThreadStack, -1, 0);
    if (!thread_->Start())
    {
        thread_.reset();
        return false;
    }
    thread_->Resume();
    return true;
}

void VideoStreamTheora::WriteLine(const char* format, std::int64_t number, bool alsoDebugOutput) const
{
    std::fprintf(stderr, format, path_.CStr(), static_cast<int>(number));
    if (!alsoDebugOutput)
        return;
    char line[kLineCapacity];
    std::snprintf(line, sizeof line, format, path_.CStr(), static_cast<int>(number));
    DebugOutput::Write(line);
}

// Once per long wait, as it passes its limit: a wait that goes on says so
// once, not once a poll.
void VideoStreamTheora::WriteDeadLock(std::int32_t site) const
{
    std::fprintf(stderr, "DeadLock => [%s][%i] [State=%i StateReq=%i]\n", kSourceName, static_cast<int>(site),
                 static_cast<int>(state_.load()), static_cast<int>(command_.load()));
}

bool VideoStreamTheora::Post(std::int32_t command, std::int32_t site)
{
    for (std::uint32_t attempts = 0;; ++attempts)
    {
        std::int32_t expected = VC_NONE;
        if (command_.compare_exchange_strong(expected, command, std::memory_order_acq_rel))
            return true;
        if (attempts == kPostReport)
            WriteDeadLock(site);
        if (attempts > kPostLimit)
            return false;
        timing_.sleep(attempts >= kPostYields ? 1 : 0);
    }
}

const VideoStreamInfo* VideoStreamTheora::GetInfo()
{
    for (std::uint32_t polls = 0; GetState() == VS_CREATED; ++polls)
    {
        if (polls == kOpenWaitReport + 1)
            WriteDeadLock(kSiteGetInfo);
        if (polls > kOpenWaitLimit)
            return &kNoInfo;
        timing_.sleep(1);
    }
    return &info_;
}

bool VideoStreamTheora::IsValid()
{
    if (!reader_)
        return false;
    if (GetState() == VS_CREATED)
        return true;
    return opened_.load(std::memory_order_acquire);
}

void VideoStreamTheora::Play()
{
    if (!IsValid())
        return;
    if (!thread_ && !StartThread())
        return;
    if (!Post(VC_PLAY, kSitePlay))
        SetState(VS_FAILED);
}

void VideoStreamTheora::Pause()
{
    if (!thread_)
    {
        SetState(VS_PAUSED);
        return;
    }
    if (!Post(VC_PAUSE, kSitePause))
        SetState(VS_FAILED);
}

void VideoStreamTheora::Stop()
{
    if (!thread_)
    {
        SetState(VS_READY);
        return;
    }
    if (!Post(VC_STOP, kSiteStopPost))
    {
        SetState(VS_FAILED);
        return;
    }
    // The file is reopened here only once the thread has taken the stop and
    // idles, also from a stream that was ready or finished already: a stop
    // left pending would keep the next command, or the quit, waiting for the
    // thread's next step.
    for (std::uint32_t polls = 0;; ++polls)
    {
        const std::int32_t state = GetState();
        if (state == VS_READY && !CommandPending())
            break;
        // A thread that has ended takes no command.
        if (state == VS_CLOSED)
        {
            SetState(VS_READY);
            break;
        }
        if (polls == kPostReport)
            WriteDeadLock(kSiteStopWait);
        if (polls > kPostLimit)
        {
            // The thread still decodes: the caller must not touch its state.
            SetState(VS_FAILED);
            return;
        }
        timing_.sleep(polls >= kPostYields ? 1 : 0);
    }
    Reopen();
}

// The flag is cleared once the thread has stopped: cleared before, a stream
// that was asked to play after its end would decode on meanwhile.
void VideoStreamTheora::Rewind()
{
    Stop();
    finished_.store(false, std::memory_order_release);
}

void VideoStreamTheora::Seek(std::uint32_t milliseconds)
{
    if (milliseconds >= info_.durationMs)
        Stop();
}

bool VideoStreamTheora::CopyFrameToTexture(RefHolder<DAL_Texture2D>& texture, bool raw)
{
    return CopyFrameToTextureBase(texture, raw);
}

bool VideoStreamTheora::CopyFrame(std::uint8_t* destination, std::uint32_t pitch, bool)
{
    return frames_.CopyFrame(destination, pitch);
}

bool VideoStreamTheora::CopyFrameToTexture565(RefHolder<DAL_Texture2D>& texture)
{
    return CopyFrameToTexture565Base(texture);
}

bool VideoStreamTheora::CopyFrame565(std::uint16_t* destination, std::uint32_t pitch)
{
    return frames_.CopyFrame565(destination, pitch);
}

std::int64_t VideoStreamTheora::ThreadStep(void* stream, std::int32_t)
{
    return static_cast<VideoStreamTheora*>(stream)->Step();
}

std::int64_t VideoStreamTheora::Step()
{
    const std::int32_t command = command_.load(std::memory_order_acquire);
    if (command == VC_OPEN)
    {
        command_.exchange(VC_NONE, std::memory_order_acq_rel);
        Open();
        return 0;
    }
    if (command == VC_QUIT)
    {
        command_.exchange(VC_NONE, std::memory_order_acq_rel);
        SetState(VS_CLOSED);
        return -1;
    }
    if (command == VC_STOP)
    {
        command_.exchange(VC_NONE, std::memory_order_acq_rel);
        SetState(VS_READY);
        return 0;
    }
    if (command == VC_PAUSE)
    {
        command_.exchange(VC_NONE, std::memory_order_acq_rel);
        if (GetState() != VS_READY)
        {
            if (sound_)
            {
                soundPausedByStream_ = true;
                sound_->Pause();
            }
            PauseClock();
            SetState(VS_PAUSED);
        }
        return 0;
    }
    if (command == VC_PLAY || GetState() == VS_PLAYING)
    {
        std::int32_t expected = VC_PLAY;
        command_.compare_exchange_strong(expected, VC_NONE, std::memory_order_acq_rel);
        SetState(VS_PLAYING);
        if (sound_ && soundPausedByStream_)
        {
            sound_->Play();
            soundPausedByStream_ = false;
        }
        DecodeStep();
        return 0;
    }
    timing_.sleep(10);
    return 0;
}

void VideoStreamTheora::StartRead()
{
    pendingBytes_ = std::min(fileSize_ - readOffset_, kReadChunk);
    if (pendingBytes_ == 0)
        return;
    reader_->Seek(readOffset_);
    reader_->Read(readBuffer_.data(), pendingBytes_);
}

bool VideoStreamTheora::WaitForRead()
{
    for (std::uint32_t polls = 0; reader_->IsOk() && reader_->GetBytesTransferred() != pendingBytes_; ++polls)
    {
        if (polls > kReadYields + kReadWaitLimit)
            return false;
        timing_.sleep(polls > kReadYields ? 1 : 0);
    }
    return reader_->IsOk();
}

std::int64_t VideoStreamTheora::BufferData()
{
    std::int64_t handed = 0;
    if (pendingBytes_ != 0)
    {
        if (!WaitForRead())
        {
            WriteLine("Theora [%s] met IOError !\n", 0, true);
            pendingBytes_ = 0;
            return -1;
        }
        handed = pendingBytes_;
        readOffset_ += pendingBytes_;
        pendingBytes_ = 0;
        if (!decoder_.Write(readBuffer_.data(), static_cast<std::size_t>(handed)))
            return 0;
    }
    StartRead();
    return handed;
}

void VideoStreamTheora::Open()
{
    clockStartMs_ = 0;
    clockSeconds_ = 0.0;
    clockPauseOffsetMs_ = 0;
    if (!tailStream_)
        tailStream_ = OpenCopy(OpenMode::kRead);
    else
    {
        tailStream_->Seek(0);
    }

    if (!decoder_.Open([this] { return BufferData(); }))
    {
        SetState(VS_FAILED);
        return;
    }

    if (decoder_.HasVideo())
    {
        info_.width = decoder_.GetPictureWidth();
        info_.height = decoder_.GetPictureHeight();
        info_.frameRate = static_cast<float>(decoder_.GetFrameRate());
        info_.durationMs = 0;
        droppedFrames_.store(0, std::memory_order_release);
        if (tailStream_)
            FindDuration();
        opened_.store(true, std::memory_order_release);
        frames_.SetUp(info_.width, info_.height);
    }

    audioChannels_ = decoder_.GetAudioChannels();
    const std::uint32_t rate = decoder_.GetAudioRate();
    if (audioChannels_ != 0 && rate <= kMaxSampleRate)
    {
        if (audioEnabled_ && createSound_)
        {
            sound_ = createSound_(rate, audioChannels_ == 1 ? kMonoFormat : kStereoFormat);
            soundPausedByStream_ = false;
        }
        audioCapacity_ = (rate / 2) * audioChannels_ * 2;
        audioBuffer_.assign(audioCapacity_, 0);
    }
    else
    {
        audioChannels_ = 0;
    }

    if (!sound_)
        clockRunning_.store(true, std::memory_order_release);
    presentReady_ = false;
    audioDecodeAllowed_ = true;
    SetState(VS_READY);
}

void VideoStreamTheora::FindDuration()
{
    std::vector<std::uint8_t> tail(kTailBytes, 0);
    const std::uint64_t size = tailStream_->Size();
    const std::uint32_t bytes = static_cast<std::uint32_t>(std::min<std::uint64_t>(size, kTailBytes));
    if (!tailStream_->Seek(size - bytes))
        return;
    const std::uint32_t got = tailStream_->Read(tail.data(), bytes);
    std::int64_t granule = 0;
    if (got > 0 && FindOggEndPageGranule(tail.data(), got, decoder_.GetVideoSerial(), &granule))
        info_.durationMs = ToMilliseconds(decoder_.GetVideoGranuleTime(granule));
}

void VideoStreamTheora::Close()
{
    sound_.reset();
    soundPausedByStream_ = false;
    decoder_.Close();
    opened_.store(false, std::memory_order_release);
    videoTime_ = 0.0;
    audioTime_ = 0.0;
    clockSeconds_ = 0.0;
    presentReady_ = false;
    frameReady_ = false;
    videoGranule_ = 0;
    audioGranule_ = 0;
    audioBytes_ = 0;
    audioFull_ = false;
    audioBuffer_.clear();
    audioCapacity_ = 0;
    audioChannels_ = 0;
    clockStartMs_ = 0;
    clockPauseOffsetMs_ = 0;
    positionMs_.store(0, std::memory_order_release);
    clockRunning_.store(false, std::memory_order_release);
    startPending_ = true;
    audioDecodeAllowed_ = true;
    if (reader_ && pendingBytes_ != 0)
        WaitForRead();
    pendingBytes_ = 0;
}

void VideoStreamTheora::Reopen()
{
    Close();
    if (reader_)
    {
        readOffset_ = 0;
        StartRead();
    }
    Open();
}

void VideoStreamTheora::DecodeStep()
{
    if (IsFinished())
        return;
    const float volume = GetVolume();
    if (sound_ && std::fabs(appliedVolume_ - volume) > 0.0001f)
    {
        appliedVolume_ = volume;
        sound_->SetVolume(volume);
    }

    bool audioNeedsData = DecodeAudio();
    bool videoNeedsData = DecodeVideo();
    audioDecodeAllowed_ = !(audioTime_ - videoTime_ > kAudioLead);
    // Presenting starts with the first picture and a full audio buffer, or
    // with what a track that ran dry at the end of the file could give: a
    // sound shorter than the buffer, or pictures that end before it fills,
    // would otherwise never be shown and never finish.
    const bool allRead = readOffset_ == fileSize_ && pendingBytes_ == 0;
    const bool videoReady = !decoder_.HasVideo() || frameReady_ || (videoNeedsData && allRead);
    const bool audioReady = audioChannels_ == 0 || audioFull_ || (audioNeedsData && allRead);
    if (videoReady && audioReady)
        presentReady_ = true;

    if (audioNeedsData || videoNeedsData)
    {
        if (BufferData() < 0)
        {
            finished_.store(true, std::memory_order_release);
            SetState(VS_FINISHED);
            return;
        }
        if (decoder_.PumpPages())
        {
            videoNeedsData = false;
            audioNeedsData = false;
        }
    }

    // A track the file lacks (or that cannot play) waits for nothing: a file
    // of pictures only, or of sound only, still reaches its end.
    const bool audioDrained = audioNeedsData || audioChannels_ == 0;
    const bool videoDrained = videoNeedsData || !decoder_.HasVideo();
    if (!frameReady_ && !audioFull_ && readOffset_ == fileSize_ && pendingBytes_ == 0 && audioDrained &&
        videoDrained)
    {
        PlayOutAtEnd();
        return;
    }

    if (presentReady_)
    {
        if (audioFull_ || (audioBytes_ != 0 && !frameReady_ && startPending_))
        {
            FeedAudio();
            EmptyAudio();
        }
        if (frameReady_)
        {
            if (audioBytes_ != 0 && startPending_)
            {
                FeedAudio();
                EmptyAudio();
            }
            ShowFrame(videoTime_);
            frameReady_ = false;
        }
    }
    if (sound_ && sound_->GetState() == VideoSound::kPlaying && sound_->NeedsData() && audioBytes_ > kFeedThreshold)
    {
        FeedAudio();
        EmptyAudio();
        audioDecodeAllowed_ = true;
    }
}

void VideoStreamTheora::PlayOutAtEnd()
{
    audioDecodeAllowed_ = true;
    if (audioChannels_ != 0)
    {
        bool needsData = false;
        while (!needsData)
        {
            needsData = DecodeAudio();
            if (audioBytes_ != 0)
            {
                FeedAudio();
                EmptyAudio();
            }
        }
    }
    EmptyAudio();
    if (sound_)
    {
        const std::vector<std::uint8_t> silence(kSilenceBytes, 0);
        sound_->Write(silence.data(), kSilenceBytes);
        for (std::uint32_t polls = 0;
             sound_->GetState() == VideoSound::kPlaying && polls < kPlayOutLimit && !CommandPending(); ++polls)
            timing_.sleep(10);
    }
    finished_.store(true, std::memory_order_release);
    SetState(VS_FINISHED);
}

void VideoStreamTheora::EmptyAudio()
{
    audioFull_ = false;
    audioBytes_ = 0;
}

bool VideoStreamTheora::DecodeVideo()
{
    while (decoder_.HasVideo() && !frameReady_)
    {
        std::int64_t granule = 0;
        double time = 0.0;
        if (!decoder_.DecodeVideoPacket(&granule, &time))
            return true;
        videoGranule_ = granule;
        videoTime_ = time;
        if (videoTime_ >= GetClock())
        {
            frameReady_ = true;
            return false;
        }
        droppedFrames_.fetch_add(1, std::memory_order_acq_rel);
    }
    return false;
}

bool VideoStreamTheora::DecodeAudio()
{
    if (!audioDecodeAllowed_)
        return false;
    while (audioChannels_ != 0 && !audioFull_)
    {
        float** pcm = nullptr;
        const std::int32_t available = decoder_.PeekAudio(&pcm);
        if (available <= 0)
        {
            if (!decoder_.DecodeAudioPacket())
                return true;
            continue;
        }
        const std::uint32_t room = ((audioCapacity_ - audioBytes_) / 2) / audioChannels_;
        const std::uint32_t frames = std::min(room, static_cast<std::uint32_t>(available));
        if (sound_)
        {
            std::int16_t* out = audioBuffer_.data() + audioBytes_ / 2;
            for (std::uint32_t i = 0; i < frames; ++i)
                for (std::uint32_t channel = 0; channel < audioChannels_; ++channel)
                {
                    const float sample = std::trunc(pcm[channel][i] * 32768.0f);
                    *out++ = static_cast<std::int16_t>(std::clamp(sample, -32768.0f, 32767.0f));
                }
        }
        decoder_.ConsumeAudio(static_cast<std::int32_t>(frames));
        audioBytes_ += frames * audioChannels_ * 2;
        audioFull_ = audioBytes_ == audioCapacity_;
        const std::int64_t granule = decoder_.GetAudioGranule();
        if (granule >= 0)
            audioGranule_ = granule - available + frames;
        else
            audioGranule_ += frames;
        audioTime_ = decoder_.GetAudioGranuleTime(audioGranule_);
    }
    return false;
}

// Waits until the picture is at most one frame period ahead of the clock,
// sleeping until then rather than spinning; a command ends the wait early.
void VideoStreamTheora::ShowFrame(double time)
{
    YuvPicture picture;
    if (decoder_.GetPicture(&picture))
        frames_.Publish(picture);
    const double period = 1.0 / static_cast<double>(info_.frameRate);
    for (double ahead = time - GetClock(); ahead > period && !CommandPending(); ahead = time - GetClock())
        timing_.sleep(std::max<std::uint32_t>(1, static_cast<std::uint32_t>(std::ceil((ahead - period) * 1000.0))));
    positionMs_.exchange(ToMilliseconds(time), std::memory_order_acq_rel);
}

void VideoStreamTheora::FeedAudio()
{
    if (audioBytes_ == 0)
        return;
    if (!sound_)
    {
        startPending_ = false;
        return;
    }
    sound_->Write(audioBuffer_.data(), audioBytes_);
    if (!startPending_)
    {
        const std::int32_t state = sound_->GetState();
        if (state != VideoSound::kPlaying && state != VideoSound::kPaused)
            WriteLine("SoundStream of [%s] have state [%i] - probably starved to death !\n", state, true);
        return;
    }
    startPending_ = false;
    sound_->Play();
    soundPausedByStream_ = false;
    bool operational = false;
    for (std::uint32_t polls = 0; polls < kSoundStartPolls && !operational; ++polls)
    {
        const std::int32_t state = sound_->GetState();
        operational = state != VideoSound::kNew && state != VideoSound::kStopped;
        if (!operational)
            timing_.sleep(1);
    }
    if (!operational)
        WriteLine("TimeOuted while waiting for SoundStream to be operational [%s] !\n");
    // The clock starts now, at 0: the wait for the sound made no picture late.
    clockStartMs_ = 0;
    clockRunning_.store(true, std::memory_order_release);
}

double VideoStreamTheora::GetClock()
{
    const std::uint64_t now = timing_.nowMilliseconds();
    if (clockStartMs_ == 0 || !clockRunning_.load(std::memory_order_acquire))
        clockStartMs_ = now;
    if (clockPauseOffsetMs_ != 0)
    {
        clockStartMs_ = now - clockPauseOffsetMs_;
        clockPauseOffsetMs_ = 0;
    }
    clockSeconds_ = static_cast<double>(static_cast<std::int64_t>(now - clockStartMs_)) * 0.001;
    return clockSeconds_;
}

void VideoStreamTheora::PauseClock()
{
    if (clockStartMs_ != 0 && clockPauseOffsetMs_ == 0)
        clockPauseOffsetMs_ = timing_.nowMilliseconds() - clockStartMs_;
}
