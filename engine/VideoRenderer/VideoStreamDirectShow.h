#pragma once

#include "VideoRenderer/VideoFrameBufferPair.h"
#include "VideoRenderer/VideoSound.h"
#include "VideoRenderer/VideoStream.h"
#include "VideoRenderer/VideoStreamTiming.h"

#include "core/String.h"
#include "DirectShow/GraphTimeline.h"

#include <cstdint>
#include <functional>
#include <memory>

class TextureRendererFilter;

namespace DirectShow
{
class BasicAudio;
class FilterGraph;
class MediaControl;
class MediaEvent;
class MediaPosition;
class MediaSeeking;
} // namespace DirectShow

// What a graph-played stream takes from the engine; tests put their own
// clocks, sound and master volume in place.
struct DirectShowStreamSetup
{
    // The pacing of the frame copies.
    VideoStreamTiming timing;
    // The clock the graph presents its samples by.
    DirectShow::GraphTimeline::Clock graphClock;
    VideoSoundFactory createSound;
    std::function<float()> masterVolume;

    // The system clocks, a user-stream sound and the sound manager's
    // master volume.
    static DirectShowStreamSetup System();
};

// A "wmv" or "avi" file played by a filter graph whose pictures end in the
// stream's TextureRendererFilter and whose sound track goes to the sound
// system. The graph is built in the constructor; every operation runs on
// the caller's thread, the graph's streaming thread only fills the frame
// buffers.
class VideoStreamDirectShow final : public VideoStream
{
public:
    // Copies closer together than this wait for the rest.
    static constexpr std::uint64_t kCopyIntervalMs = 25;
    // The volume is sent again every this many copies, for a changed master
    // volume.
    static constexpr std::uint32_t kVolumeRefreshCopies = 25;

    VideoStreamDirectShow(const char* path, bool audio, std::int32_t extra, DirectShowStreamSetup setup);
    ~VideoStreamDirectShow() override;

    void Destroy() override;
    const VideoStreamInfo* GetInfo() override { return &info_; }
    void Play() override;
    void Stop() override;
    void Pause() override;
    void Rewind() override;
    // Positioning is not offered.
    void Seek(std::uint32_t) override {}
    bool IsFinished() override;
    bool IsValid() override;
    std::int32_t GetState() override { return state_; }
    void SetVolume(float volume) override;
    float GetVolume() override { return volume_; }
    std::uint32_t GetPosition() override;
    bool CopyFrameToTexture(RefHolder<DAL_Texture2D>& texture, bool raw) override;
    bool CopyFrame(std::uint8_t* destination, std::uint32_t pitch, bool raw) override;
    bool CopyFrameToTexture565(RefHolder<DAL_Texture2D>& texture) override;
    // The pictures are RGBA only.
    bool CopyFrame565(std::uint16_t*, std::uint32_t) override { return false; }
    bool ReservedQuery() override { return false; }

    // The graph, while it is built; for its diagnostics and events.
    DirectShow::FilterGraph* GetGraph() const { return graph_.get(); }

private:
    // A mod's pack copy whose graph does not build gives way to the game's
    // own file, named once with its pack.
    void BuildGraphOfCopy();
    void BuildGraph();
    void Fail();

    String path_;
    DirectShowStreamSetup setup_;
    std::int32_t state_ = VS_CREATED;
    bool audioEnabled_;
    // The game's own file is read in place of a pack's refused copy.
    bool readsGamesOwn_ = false;
    float volume_ = 1.0f;
    float appliedVolume_ = -1.0f;
    std::uint32_t framesCopied_ = 0;
    std::uint64_t lastCopyMs_ = 0;
    VideoFrameBufferPair frames_;
    std::unique_ptr<DirectShow::FilterGraph> graph_;
    DirectShow::MediaControl* mediaControl_ = nullptr;
    DirectShow::MediaPosition* mediaPosition_ = nullptr;
    DirectShow::MediaSeeking* mediaSeeking_ = nullptr;
    DirectShow::MediaEvent* mediaEvent_ = nullptr;
    DirectShow::BasicAudio* basicAudio_ = nullptr;
    TextureRendererFilter* filter_ = nullptr;
};
