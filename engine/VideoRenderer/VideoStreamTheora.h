#pragma once

#include "VideoRenderer/TheoraDecoder.h"
#include "VideoRenderer/TheoraFrameBuffers.h"
#include "VideoRenderer/VideoSound.h"
#include "VideoRenderer/VideoStream.h"
#include "VideoRenderer/VideoStreamTiming.h"

#include "core/Stream.h"
#include "core/String.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class Thread;

// An Ogg file of one Theora and at most one Vorbis stream, decoded on its own
// thread "TheoraProcess": the file is read in large asynchronous chunks,
// pictures are published into two YUV frame buffers that the caller converts,
// and the sound goes as 16-bit PCM into a user-stream sound. Callers post
// commands through one atomic word and read the state from another; every
// wait for the thread gives up after a while instead of hanging.
class VideoStreamTheora final : public VideoStream
{
public:
    // The chunk size of the file reads.
    static constexpr std::uint32_t kReadChunk = 0x80000;
    // How much of the file's end is searched for its last Theora page.
    static constexpr std::uint32_t kTailBytes = 65536;

    VideoStreamTheora(const char* path, bool audio, std::int32_t extra, VideoStreamTiming timing,
                      VideoSoundFactory createSound);
    ~VideoStreamTheora() override;

    void Destroy() override;
    const VideoStreamInfo* GetInfo() override;
    void Play() override;
    void Stop() override;
    void Pause() override;
    void Rewind() override;
    // Only the end (or past it) is reached: it stops the stream.
    void Seek(std::uint32_t milliseconds) override;
    bool IsFinished() override { return finished_.load(std::memory_order_acquire); }
    bool IsValid() override;
    std::int32_t GetState() override { return state_.load(std::memory_order_acquire); }
    void SetVolume(float volume) override { volume_.store(volume, std::memory_order_release); }
    float GetVolume() override { return volume_.load(std::memory_order_acquire); }
    std::uint32_t GetPosition() override { return positionMs_.load(std::memory_order_acquire); }
    bool CopyFrameToTexture(RefHolder<DAL_Texture2D>& texture, bool raw) override;
    // raw copies are the same RGBA copy: nothing asks for another layout.
    bool CopyFrame(std::uint8_t* destination, std::uint32_t pitch, bool raw) override;
    bool CopyFrameToTexture565(RefHolder<DAL_Texture2D>& texture) override;
    bool CopyFrame565(std::uint16_t* destination, std::uint32_t pitch) override;
    bool ReservedQuery() override { return false; }

    std::uint32_t GetDroppedFrames() const { return droppedFrames_.load(std::memory_order_acquire); }

private:
    enum Command : std::int32_t
    {
        VC_NONE = -1,
        VC_OPEN = 0,
        VC_STOP = 1,
        VC_PLAY = 3,
        VC_PAUSE = 4,
        VC_QUIT = 7,
    };

    static std::int64_t ThreadStep(void* stream, std::int32_t);
    std::int64_t Step();
    bool StartThread();
    // Posts into the empty command word; false when the thread never took
    // the previous command.
    bool Post(std::int32_t command, std::int32_t site);
    void WriteDeadLock(std::int32_t site) const;
    // To the standard error stream, and the lines meant for the developer
    // to the debugger output as well.
    void WriteLine(const char* format, std::int64_t number = 0, bool alsoDebugOutput = false) const;
    bool CommandPending() const { return command_.load(std::memory_order_acquire) != VC_NONE; }
    void SetState(std::int32_t state) { state_.exchange(state, std::memory_order_acq_rel); }

    // Whether a copy of the file opens: a mod's pack copy that does not
    // gives way to the game's own, named once with its pack. False when no
    // copy opens.
    bool ChooseCopy();
    // A stream on the copy chosen.
    std::unique_ptr<Stream> OpenCopy(std::uint32_t mode) const;
    void StartRead();
    // Waits for the read in flight; false on a read error or when it never
    // completes.
    bool WaitForRead();
    std::int64_t BufferData();
    void Open();
    void FindDuration();
    void Close();
    void Reopen();

    void DecodeStep();
    bool DecodeVideo();
    bool DecodeAudio();
    void ShowFrame(double time);
    void FeedAudio();
    void EmptyAudio();
    void PlayOutAtEnd();
    double GetClock();
    void PauseClock();

    String path_;
    VideoStreamTiming timing_;
    VideoSoundFactory createSound_;
    std::unique_ptr<VideoSound> sound_;
    bool audioEnabled_;
    std::atomic<bool> finished_{false};
    std::atomic<float> volume_{1.0f};
    float appliedVolume_ = 1.0f;
    std::atomic<std::uint32_t> positionMs_{0};
    std::atomic<bool> clockRunning_{false};
    bool startPending_ = true;
    bool audioDecodeAllowed_ = true;
    std::unique_ptr<Thread> thread_;
    TheoraFrameBuffers frames_;
    std::atomic<bool> opened_{false};
    bool soundPausedByStream_ = false;

    // The game's own file is read in place of a pack's refused copy.
    bool readsGamesOwn_ = false;
    std::unique_ptr<Stream> reader_;
    std::unique_ptr<Stream> tailStream_;
    std::uint32_t readOffset_ = 0;
    std::uint32_t fileSize_ = 0;
    std::uint32_t pendingBytes_ = 0;
    std::vector<std::uint8_t> readBuffer_;

    std::atomic<std::int32_t> state_{VS_CREATED};
    std::atomic<std::int32_t> command_{VC_OPEN};
    std::atomic<std::uint32_t> droppedFrames_{0};

    TheoraDecoder decoder_;
    bool presentReady_ = false;
    bool frameReady_ = false;
    std::int64_t videoGranule_ = 0;
    double videoTime_ = 0.0;
    bool audioFull_ = false;
    std::int64_t audioGranule_ = 0;
    double audioTime_ = 0.0;
    std::uint32_t audioBytes_ = 0;
    std::uint32_t audioCapacity_ = 0;
    std::uint32_t audioChannels_ = 0;
    std::vector<std::int16_t> audioBuffer_;
    std::uint64_t clockStartMs_ = 0;
    std::uint64_t clockPauseOffsetMs_ = 0;
    double clockSeconds_ = 0.0;
};
