#pragma once

#include "DirectShow/Filter.h"
#include "DirectShow/GraphResult.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class Stream;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;

namespace DirectShow
{
class GraphTimeline;
class OutputPin;
class StreamAvio;

// Demuxes and decodes an avi or asf ("wmv") file with FFmpeg. Every picture
// track that can be decoded becomes a pin "Raw Video <n>" offering bottom-up
// RGB24, every sound track a pin "Raw Audio <n>" offering 16-bit PCM of one
// or two channels. Streaming hands the decoded samples of the connected pins
// to their receivers in file order and ends each with the end of the stream.
class SourceFilter final : public Filter
{
public:
    // Picture sides above this are not offered.
    static constexpr std::int32_t kMaxPictureSide = 16384;
    static constexpr std::uint32_t kMaxSampleRate = 384000;

    // Reads through stream when there is one, else opens path (UTF-8);
    // null when FFmpeg cannot open the file.
    static std::unique_ptr<SourceFilter> Open(std::unique_ptr<Stream> stream, const std::string& path);
    ~SourceFilter() override;

    Result FindPin(const char16_t* name, OutputPin** pin);
    std::vector<OutputPin*> GetPins() const;
    std::uint32_t CountConnectedPins() const;
    // 0 when the file does not tell.
    ReferenceTime GetDuration() const { return duration_; }

    // Streams on a thread of its own from position on; nothing when a
    // streaming thread exists already (it may have finished).
    void StartStreaming(ReferenceTime position);
    // Ends and joins the streaming thread; the receivers must have been
    // released from their waits (the graph stops its timeline first).
    void StopStreaming();
    // The streaming itself, on the calling thread: until the end, a stop,
    // or a receiver that answers E_ABORT.
    void StreamFrom(ReferenceTime position);

private:
    struct Track;

    SourceFilter();
    bool OpenTracks();
    void AddTrack(int streamIndex, bool video, std::uint32_t number);
    void SeekTo(ReferenceTime position);
    // False once a receiver answered E_ABORT.
    bool Decode(Track& track, const AVPacket* packet, ReferenceTime from);
    bool Deliver(Track& track, const AVFrame& frame, ReferenceTime from);
    ReferenceTime FrameTime(Track& track, const AVFrame& frame) const;

    std::unique_ptr<StreamAvio> avio_;
    AVFormatContext* format_ = nullptr;
    std::vector<std::unique_ptr<Track>> tracks_;
    ReferenceTime duration_ = 0;
    bool readAny_ = false;
    std::atomic<bool> stopRequested_{false};
    std::thread thread_;
};
} // namespace DirectShow
