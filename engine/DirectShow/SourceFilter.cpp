/*
 * Demuxes and decodes a media file with FFmpeg and pushes the result as timed RGB24 pictures and
 * 16-bit PCM into connected pins. Open builds one track per usable stream; StartStreaming then
 * runs StreamFrom on its own thread, where packets pass through Decode, FrameTime and Deliver to a
 * receiver. The demuxer and decoders belong to that thread while it runs, so StopStreaming must
 * join it before another start or destruction. Times leave here in 100-ns units counted from the
 * start of the stream.
 */
#include "DirectShow/SourceFilter.h"

#include "DirectShow/AudioFrameConverter.h"
#include "DirectShow/MediaSample.h"
#include "DirectShow/OutputPin.h"
#include "DirectShow/StreamAvio.h"
#include "DirectShow/VideoFrameConverter.h"

#include "core/Stream.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/mathematics.h>
}

#include <algorithm>
#include <cstdio>

namespace DirectShow
{
namespace
{
constexpr AVRational kMediaTimeBase{1, static_cast<int>(kUnitsPerSecond)};
// Pictures without a usable rate are taken as 25 a second.
constexpr ReferenceTime kDefaultFrameDuration = kUnitsPerSecond / 25;
// "wmv" files are asf containers.
constexpr const char* kPlayedContainers = "avi,asf";
// Sample times are kept within about 3,600 years either way.
constexpr ReferenceTime kMaxMediaTime = ReferenceTime{1} << 60;

// Gives names such as "Raw Video 0", the ones FindPin compares. Widening char by char is enough,
// as the text is ASCII.
std::u16string NumberedPinName(const char* kind, std::uint32_t number)
{
    char text[32] = {};
    std::snprintf(text, sizeof(text), "Raw %s %u", kind, number);
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

ReferenceTime RescaleToMediaTime(std::int64_t value, AVRational timeBase)
{
    // A time base of zero or below cannot be rescaled, so it yields 0. Otherwise 90000 ticks of
    // 1/90000 s become 10000000 units.
    if (timeBase.num <= 0 || timeBase.den <= 0)
        return 0;
    return av_rescale_q(value, timeBase, kMediaTimeBase);
}
} // namespace

// Everything one decoded stream needs. Both FFmpeg free calls accept a null pointer, so AddTrack
// can drop a half-built track at any step.
struct SourceFilter::Track
{
    int streamIndex = -1;
    bool video = false;
    AVCodecContext* codec = nullptr;
    std::unique_ptr<OutputPin> pin;
    AVRational timeBase{0, 1};
    std::int64_t startPts = 0;
    ReferenceTime frameDuration = kDefaultFrameDuration;
    ReferenceTime nextTime = 0;
    std::unique_ptr<VideoFrameConverter> pictures;
    std::unique_ptr<AudioFrameConverter> sound;
    AVFrame* frame = nullptr;

    ~Track()
    {
        av_frame_free(&frame);
        avcodec_free_context(&codec);
    }
};

SourceFilter::SourceFilter() = default;

SourceFilter::~SourceFilter()
{
    // The thread uses the format context and decoders, so it is joined first. avio_ outlives
    // format_, which reads through it.
    StopStreaming();
    tracks_.clear();
    avformat_close_input(&format_);
    avio_.reset();
}

std::unique_ptr<SourceFilter> SourceFilter::Open(std::unique_ptr<Stream> stream, const std::string& path)
{
    std::unique_ptr<SourceFilter> filter(new SourceFilter);
    filter->format_ = avformat_alloc_context();
    if (filter->format_ == nullptr)
        return nullptr;
    if (stream)
    {
        filter->avio_ = StreamAvio::Create(std::move(stream));
        if (!filter->avio_)
            return nullptr;
        filter->format_->pb = filter->avio_->GetContext();
        // Tells FFmpeg that pb belongs to the caller, so closing the format leaves it to avio_.
        filter->format_->flags |= AVFMT_FLAG_CUSTOM_IO;
    }
    // Only the containers of the videos played are tried, and a file is
    // read from disk only: no other demuxer sees the bytes, and none can
    // open further files or addresses named inside them.
    AVDictionary* limits = nullptr;
    av_dict_set(&limits, "format_whitelist", kPlayedContainers, 0);
    av_dict_set(&limits, "protocol_whitelist", "file", 0);
    // A failed open frees the context.
    const int opened = avformat_open_input(&filter->format_, filter->avio_ ? nullptr : path.c_str(), nullptr, &limits);
    av_dict_free(&limits);
    if (opened < 0)
        return nullptr;
    if (avformat_find_stream_info(filter->format_, nullptr) < 0 || !filter->OpenTracks())
        return nullptr;
    return filter;
}

bool SourceFilter::OpenTracks()
{
    std::uint32_t videoNumber = 0;
    std::uint32_t audioNumber = 0;
    for (unsigned index = 0; index < format_->nb_streams; ++index)
    {
        const AVStream* stream = format_->streams[index];
        const AVMediaType type = stream->codecpar->codec_type;
        if (type == AVMEDIA_TYPE_VIDEO && (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) == 0)
            AddTrack(static_cast<int>(index), true, videoNumber);
        else if (type == AVMEDIA_TYPE_AUDIO)
            AddTrack(static_cast<int>(index), false, audioNumber);
        else
            continue;
        // AddTrack reports nothing, so success shows in the last track's index. Numbers advance
        // only for opened tracks: if the first sound stream has no decoder, the second still
        // becomes "Raw Audio 0".
        if (!tracks_.empty() && tracks_.back()->streamIndex == static_cast<int>(index))
            ++(tracks_.back()->video ? videoNumber : audioNumber);
    }

    if (format_->duration != AV_NOPTS_VALUE && format_->duration > 0)
        duration_ = RescaleToMediaTime(format_->duration, AVRational{1, AV_TIME_BASE});
    for (const auto& track : tracks_)
    {
        const AVStream* stream = format_->streams[track->streamIndex];
        if (duration_ == 0 && stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
            duration_ = std::max(duration_, RescaleToMediaTime(stream->duration, stream->time_base));
    }
    return true;
}

void SourceFilter::AddTrack(int streamIndex, bool video, std::uint32_t number)
{
    const AVStream* stream = format_->streams[streamIndex];
    const AVCodecParameters* parameters = stream->codecpar;
    const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
    if (decoder == nullptr)
        return;

    MediaType type;
    auto track = std::make_unique<Track>();
    if (video)
    {
        if (parameters->width <= 0 || parameters->height <= 0 || parameters->width > kMaxPictureSide ||
            parameters->height > kMaxPictureSide)
            return;
        // Rows are padded to a multiple of 4 bytes: 101 pixels take 303 bytes and give a stride of
        // 304. Deliver repeats this formula, and the two must agree.
        const std::int32_t stride = (parameters->width * 3 + 3) & ~3;
        type.majorType = MajorType::Video;
        type.subType = SubType::RGB24;
        type.formatType = FormatType::VideoInfo;
        VideoInfoHeader info;
        AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
        // The frame duration is the inverse of the rate: 30000/1001 pictures a second give 333667
        // units. The minimum of 1 keeps a picture's end after its start.
        if (rate.num > 0 && rate.den > 0)
            track->frameDuration = std::max<ReferenceTime>(1, av_rescale_q(1, av_inv_q(rate), kMediaTimeBase));
        info.averageTimePerFrame = track->frameDuration;
        info.bitmap.width = parameters->width;
        info.bitmap.height = parameters->height;
        info.bitmap.bitCount = 24;
        info.bitmap.sizeImage = static_cast<std::uint32_t>(stride) * static_cast<std::uint32_t>(parameters->height);
        type.videoInfo = info;
        track->pictures = std::make_unique<VideoFrameConverter>();
    }
    else
    {
        const int channels = parameters->ch_layout.nb_channels;
        if (channels <= 0 || parameters->sample_rate <= 0 ||
            static_cast<std::uint32_t>(parameters->sample_rate) > kMaxSampleRate)
            return;
        type.majorType = MajorType::Audio;
        type.subType = SubType::PCM;
        type.formatType = FormatType::WaveFormatEx;
        WaveFormat format;
        format.channels = static_cast<std::uint16_t>(std::min(channels, 2));
        format.samplesPerSecond = static_cast<std::uint32_t>(parameters->sample_rate);
        format.bitsPerSample = 16;
        type.waveFormat = format;
        track->sound = std::make_unique<AudioFrameConverter>(format.channels, format.samplesPerSecond);
    }

    track->codec = avcodec_alloc_context3(decoder);
    track->frame = av_frame_alloc();
    if (track->codec == nullptr || track->frame == nullptr ||
        avcodec_parameters_to_context(track->codec, parameters) < 0)
        return;
    // Decoding stays on the streaming thread.
    track->codec->thread_count = 1;
    if (avcodec_open2(track->codec, decoder, nullptr) < 0)
        return;
    track->streamIndex = streamIndex;
    track->video = video;
    track->timeBase = stream->time_base;
    track->startPts = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    track->pin = std::make_unique<OutputPin>(NumberedPinName(video ? "Video" : "Audio", number), type);
    tracks_.push_back(std::move(track));
}

Result SourceFilter::FindPin(const char16_t* name, OutputPin** pin)
{
    if (name == nullptr || pin == nullptr)
        return E_POINTER;
    *pin = nullptr;
    for (const auto& track : tracks_)
        if (track->pin->GetName() == name)
        {
            *pin = track->pin.get();
            return S_OK;
        }
    return E_FAIL;
}

std::vector<OutputPin*> SourceFilter::GetPins() const
{
    std::vector<OutputPin*> pins;
    for (const auto& track : tracks_)
        pins.push_back(track->pin.get());
    return pins;
}

// Counts the same pins that StreamFrom sends EndOfStream to, which is how the graph knows how many
// reports to expect.
std::uint32_t SourceFilter::CountConnectedPins() const
{
    return static_cast<std::uint32_t>(
        std::count_if(tracks_.begin(), tracks_.end(), [](const auto& track) { return track->pin->IsConnected(); }));
}

void SourceFilter::StartStreaming(ReferenceTime position)
{
    // A thread that has finished stays joinable until StopStreaming joins it, so a restart needs
    // that call first.
    if (thread_.joinable())
        return;
    stopRequested_.store(false, std::memory_order_release);
    thread_ = std::thread([this, position] { StreamFrom(position); });
}

void SourceFilter::StopStreaming()
{
    // The flag is tested between packets, not inside a blocked Receive; there the stopped timeline
    // has to release the thread before the join can finish.
    stopRequested_.store(true, std::memory_order_release);
    if (thread_.joinable())
        thread_.join();
}

void SourceFilter::SeekTo(ReferenceTime position)
{
    // FFmpeg seeks here in microseconds on the file's own clock, so the start time is added: 2.5 s
    // in a file starting at 0.5 s gives 3000000.
    const std::int64_t start = format_->start_time != AV_NOPTS_VALUE ? format_->start_time : 0;
    std::int64_t target = av_rescale_q(position, kMediaTimeBase, AVRational{1, AV_TIME_BASE});
    if (__builtin_add_overflow(target, start, &target))
        target = 0;
    // Seeking backward aims at or before the target, usually at a key picture; Deliver drops what
    // ends before the position. If that fails, any reachable point is accepted.
    if (av_seek_frame(format_, -1, target, AVSEEK_FLAG_BACKWARD) < 0)
        avformat_seek_file(format_, -1, INT64_MIN, target, INT64_MAX, 0);
    for (const auto& track : tracks_)
    {
        // Flushing discards frames held from the old position and lets a decoder that was drained
        // at the end accept packets again.
        avcodec_flush_buffers(track->codec);
        track->nextTime = position;
    }
}

void SourceFilter::StreamFrom(ReferenceTime position)
{
    // The first run from 0 is already at the start; later runs must rewind even to 0.
    if (readAny_ || position > 0)
        SeekTo(position);
    readAny_ = true;
    AVPacket* packet = av_packet_alloc();
    if (packet == nullptr)
        return;
    bool going = true;
    while (going && !stopRequested_.load(std::memory_order_acquire))
    {
        if (av_read_frame(format_, packet) < 0)
            break;
        for (const auto& track : tracks_)
            if (track->streamIndex == packet->stream_index && track->pin->IsConnected())
                going = Decode(*track, packet, position);
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    // A stopped stream returns here, so no end is reported for it.
    if (!going || stopRequested_.load(std::memory_order_acquire))
        return;
    // A null packet drains the frames the decoder still holds back, for example for reordering.
    // The connected tracks are drained before an end is reported.
    for (const auto& track : tracks_)
        if (track->pin->IsConnected() && !Decode(*track, nullptr, position))
            return;
    for (const auto& track : tracks_)
        if (track->pin->IsConnected())
            track->pin->GetReceiver()->EndOfStream();
}

bool SourceFilter::Decode(Track& track, const AVPacket* packet, ReferenceTime from)
{
    // A packet the decoder refuses is skipped; the stream goes on.
    if (avcodec_send_packet(track.codec, packet) < 0)
        return true;
    // One packet may give no frame or several. The loop ends on any negative code, including the
    // request for more input.
    while (avcodec_receive_frame(track.codec, track.frame) >= 0)
    {
        const bool going = Deliver(track, *track.frame, from);
        av_frame_unref(track.frame);
        if (!going)
            return false;
    }
    return true;
}

ReferenceTime SourceFilter::FrameTime(Track& track, const AVFrame& frame) const
{
    std::int64_t relative = 0;
    // With a start of 80 and a time base of 1/1000, timestamp 120 is 40 ticks, or 400000 units.
    // Without a usable timestamp the frame follows the previous one.
    if (frame.best_effort_timestamp == AV_NOPTS_VALUE ||
        __builtin_sub_overflow(frame.best_effort_timestamp, track.startPts, &relative))
        return track.nextTime;
    // Far from any real time, but sums of such times cannot overflow.
    return std::clamp(RescaleToMediaTime(relative, track.timeBase), -kMaxMediaTime, kMaxMediaTime);
}

bool SourceFilter::Deliver(Track& track, const AVFrame& frame, ReferenceTime from)
{
    const ReferenceTime start = FrameTime(track, frame);
    std::vector<std::uint8_t> bytes;
    ReferenceTime end = start;
    if (track.video)
    {
        end = start + track.frameDuration;
        const BitmapInfoHeader& bitmap = track.pin->GetMediaType().videoInfo->bitmap;
        const std::int32_t stride = (bitmap.width * 3 + 3) & ~3;
        // The time test comes first so that pictures decoded only to reach the position are not
        // converted. When seeking to 25000000, a picture of 24600000 to 25000000 is dropped, while
        // one ending at 25200000 is shown.
        if (end <= from || !track.pictures->Convert(frame, bitmap.width, bitmap.height, stride, bytes))
        {
            track.nextTime = end;
            return true;
        }
    }
    else
    {
        const WaveFormat& format = *track.pin->GetMediaType().waveFormat;
        if (!track.sound->Convert(frame, bytes))
            return true;
        // Length follows from the bytes produced: 4608 stereo bytes are 1152 frames, which at
        // 48000 Hz last 240000 units. The rate is above zero because AddTrack refuses others.
        const std::int64_t frames = static_cast<std::int64_t>(bytes.size() / (format.channels * 2u));
        end = start + frames * kUnitsPerSecond / format.samplesPerSecond;
        if (end <= from)
        {
            track.nextTime = end;
            return true;
        }
    }
    track.nextTime = end;
    MediaSample sample(std::move(bytes), start, end);
    // Only E_ABORT ends the streaming; after other failures the next sample is still delivered.
    return track.pin->GetReceiver()->Receive(sample) != E_ABORT;
}
} // namespace DirectShow
