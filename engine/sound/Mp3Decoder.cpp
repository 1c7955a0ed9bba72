#include "sound/Mp3Decoder.h"

#include "sound/Mp3FrameHeader.h"
#include "sound/Mp3LengthCache.h"
#include "sound/XingHeader.h"

#include "core/OpenMode.h"

#include <lame/lame.h>

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstring>

namespace
{
    constexpr std::size_t kMp3HeaderBytes = 8192;
    // A "Xing" header further in than this is not looked for when a large
    // file's length is wanted.
    constexpr std::uint64_t kXingLengthReach = 4096;
    // From memory the input is whole: this many empty answers in a row mean
    // it is used up.
    constexpr int kMaxEmptyAttempts = 8;
    constexpr const char* kNoFrame = "it holds no MPEG audio frame that can be decoded";
    constexpr std::uint32_t kSeekTableStep = 8;
    // Frames decoded before the one a seek lands on: a frame's bit
    // reservoir reaches back into the frames before it, and LAME's decoder
    // drops the frames whose reservoir lies before its start.
    constexpr std::uint32_t kSeekPrerollFrames = kSeekTableStep;

    unsigned char noInput = 0;

    void Silent(const char*, va_list) {}

    // Whether the frame at the start of the bytes is LAME's "Info" twin of
    // the "Xing" frame, which the decoder skips like one.
    bool IsInfoFrame(const std::uint8_t* bytes, std::size_t length)
    {
        Mp3FrameHeader header;
        if (!ReadMp3FrameHeader(bytes, length, header) || header.version == Mp3FrameHeader::kReservedVersion)
            return false;
        const std::size_t at = GetXingTagOffset(header);
        return at + 4 <= length && std::memcmp(bytes + at, "Info", 4) == 0;
    }
}

Mp3Decoder::Mp3Decoder(const String& path, bool looping, bool keepInMemory, Copy copy)
    : FileSoundDecoder(path, copy), looping_(looping)
{
    totalFrames_ = GetMp3TotalSamples(GetIdentifier(), nullptr);
    Load(keepInMemory, SmallLimit::kBelow);
}

Mp3Decoder::~Mp3Decoder()
{
    // The chunk in flight writes into a block until the stream goes.
    CloseStream();
    CloseDecoder();
}

void Mp3Decoder::OnDataReady()
{
    const std::uint64_t size = stream_->Size();
    ReadHeader(MemoryData(), static_cast<std::size_t>(std::min<std::uint64_t>(size, kMp3HeaderBytes)));
    if (!Restart())
        Refuse(kNoFrame);
}

bool Mp3Decoder::OpenLarge()
{
    streaming_ = true;
    if (!OpenFile(OpenMode::kReadAsync))
        return true;
    if (!chunks_.Allocate() || !chunks_.Restart(*stream_, 0))
    {
        Refuse("it cannot be read");
        return true;
    }
    return false;
}

bool Mp3Decoder::PrepareLarge()
{
    if (!stream_)
        return true;
    if (chunks_.IsArriving(*stream_))
        return false;
    std::uint32_t length = 0;
    const std::uint8_t* first = chunks_.Take(*stream_, length);
    bool started = false;
    if (first)
    {
        ReadHeader(first, std::min<std::size_t>(length, kMp3HeaderBytes));
        // The chunk after the first one is on its way already.
        started = audioStart_ < length ? StartDecoder(first + audioStart_, length - audioStart_) : Restart();
    }
    if (!started)
    {
        Refuse(kNoFrame);
        CloseDecoder();
    }
    return true;
}

void Mp3Decoder::ReadHeader(const std::uint8_t* bytes, std::size_t length)
{
    audioStart_ = GetId3TagSize(bytes, length);
    if (totalFrames_ == 0)
    {
        // A "Xing" frame behind an ID3v2 tag is one that the frame walk
        // would count as audio: its frame count is the length.
        const std::uint64_t identifier = GetIdentifier();
        if (audioStart_ < kXingLengthReach && audioStart_ < length)
            totalFrames_ = GetXingTotalSamples(bytes + audioStart_, length - audioStart_);
        if (totalFrames_ != 0)
            StoreMp3TotalSamples(identifier, totalFrames_);
        else if (!streaming_)
            totalFrames_ = GetMp3TotalSamples(identifier, stream_.get());
        else if (std::unique_ptr<Stream> plain = OpenCopy(OpenMode::kRead))
            totalFrames_ = GetMp3TotalSamples(identifier, plain.get());
    }
    if (audioStart_ >= length)
        return;
    Mp3FrameHeader first;
    if (!ReadMp3FrameHeader(bytes + audioStart_, length - audioStart_, first))
        return;
    if (const std::uint32_t xing = GetXingFrameSize(bytes + audioStart_, length - audioStart_))
    {
        tagFrameSamples_ = first.samplesPerFrame;
        audioStart_ += xing;
    }
    else if (IsInfoFrame(bytes + audioStart_, length - audioStart_))
    {
        tagFrameSamples_ = first.samplesPerFrame;
    }
}

void Mp3Decoder::CloseDecoder()
{
    if (hip_)
        hip_decode_exit(hip_);
    hip_ = nullptr;
    decodedSamples_ = 0;
    readIndex_ = 0;
}

bool Mp3Decoder::Restart()
{
    if (!streaming_)
    {
        const std::uint64_t size = stream_->Size();
        if (audioStart_ >= size)
            return false;
        return StartDecoder(MemoryData() + audioStart_, static_cast<std::size_t>(size - audioStart_));
    }
    std::uint32_t length = 0;
    const std::uint8_t* chunk = chunks_.Restart(*stream_, audioStart_) ? chunks_.Take(*stream_, length) : nullptr;
    return chunk && StartDecoder(chunk, length);
}

bool Mp3Decoder::OpenDecoder()
{
    CloseDecoder();
    hip_ = hip_decode_init();
    if (!hip_)
        return false;
    // Its reports are not lines of ours; a failure shows in the results.
    hip_set_errorf(hip_, Silent);
    hip_set_debugf(hip_, Silent);
    hip_set_msgf(hip_, Silent);
    return true;
}

bool Mp3Decoder::StartDecoder(const std::uint8_t* input, std::size_t length)
{
    currentFrame_ = 0;
    if (!OpenDecoder())
        return false;

    mp3data_struct info{};
    int delay = 0;
    int padding = 0;
    int got = hip_decode1_headersB(hip_, const_cast<unsigned char*>(input), length, left_, right_, &info, &delay,
                                   &padding);
    for (int empty = 0; got == 0 && !info.header_parsed;)
    {
        got = hip_decode1_headersB(hip_, &noInput, 0, left_, right_, &info, &delay, &padding);
        if (got != 0 || info.header_parsed || ++empty <= kMaxEmptyAttempts)
            continue;
        std::uint32_t chunkLength = 0;
        const std::uint8_t* chunk = streaming_ ? chunks_.Take(*stream_, chunkLength) : nullptr;
        if (!chunk)
            break;
        got = hip_decode1_headersB(hip_, const_cast<unsigned char*>(chunk), chunkLength, left_, right_, &info,
                                   &delay, &padding);
        empty = 0;
    }
    if (got < 0 || !info.header_parsed || info.framesize <= 0 ||
        static_cast<std::uint32_t>(info.framesize) > kFrameSamples)
        return false;
    decodedSamples_ = static_cast<std::uint32_t>(got);

    if (!started_)
    {
        if (info.stereo < 1 || info.stereo > 2 || info.samplerate <= 0)
            return false;
        channels_ = static_cast<std::uint32_t>(info.stereo);
        sampleRate_ = static_cast<std::uint32_t>(info.samplerate);
        bits_ = 16;
        samplesPerFrame_ = static_cast<std::uint32_t>(info.framesize);
        totalFrames_ = info.nsamp != 0 ? static_cast<std::uint32_t>(std::min<unsigned long>(info.nsamp, UINT32_MAX))
                                       : GetMp3TotalSamples(GetIdentifier(), streaming_ ? nullptr : stream_.get());
        started_ = true;
    }
    if (looping_)
    {
        // A looping sound starts with its second frame, so that the first
        // frame's warm-up is not heard at every turn.
        const int first = decodedSamples_ != 0 ? static_cast<int>(decodedSamples_) : DecodeFrame();
        droppedSamples_ = first > 0 ? static_cast<std::uint32_t>(first) : 0;
        decodedSamples_ = 0;
    }
    return true;
}

int Mp3Decoder::DecodeFrame()
{
    readIndex_ = 0;
    decodedSamples_ = 0;
    for (int empty = 0;;)
    {
        int got = hip_decode1(hip_, &noInput, 0, left_, right_);
        if (got == 0 && streaming_)
        {
            std::uint32_t length = 0;
            if (const std::uint8_t* chunk = chunks_.Take(*stream_, length))
            {
                got = hip_decode1(hip_, const_cast<unsigned char*>(chunk), length, left_, right_);
                empty = 0;
            }
        }
        if (got > 0)
            decodedSamples_ = static_cast<std::uint32_t>(got);
        if (got != 0 || ++empty > kMaxEmptyAttempts)
            return got;
    }
}

std::int32_t Mp3Decoder::ReadOn(std::uint8_t* buffer, std::uint32_t frames)
{
    std::uint8_t* out = buffer;
    std::uint32_t delivered = 0;
    while (delivered < frames)
    {
        if (readIndex_ < decodedSamples_)
        {
            const std::uint32_t count = std::min(frames - delivered, decodedSamples_ - readIndex_);
            if (channels_ == 1)
            {
                std::memcpy(out, left_ + readIndex_, count * sizeof(short));
                out += count * sizeof(short);
            }
            else
            {
                for (std::uint32_t i = readIndex_; i < readIndex_ + count; ++i)
                {
                    const short frame[2] = {left_[i], right_[i]};
                    std::memcpy(out, frame, sizeof(frame));
                    out += sizeof(frame);
                }
            }
            readIndex_ += count;
            delivered += count;
            continue;
        }
        const int got = DecodeFrame();
        if (got < 0 && delivered == 0)
            return -1;
        if (got == 0)
        {
            // The input is used up: the file is as long as what came out.
            totalFrames_ = currentFrame_ + delivered;
        }
        if (got <= 0)
            break;
    }
    currentFrame_ += delivered;
    return static_cast<std::int32_t>(delivered);
}

std::uint32_t Mp3Decoder::Skip(std::uint32_t samples)
{
    std::uint32_t skipped = 0;
    while (skipped < samples)
    {
        if (readIndex_ < decodedSamples_)
        {
            const std::uint32_t count = std::min(samples - skipped, decodedSamples_ - readIndex_);
            readIndex_ += count;
            skipped += count;
        }
        else if (DecodeFrame() <= 0)
        {
            break;
        }
    }
    return skipped;
}

bool Mp3Decoder::SeekTo(std::uint32_t frame)
{
    if (frame == 0)
        return Restart();
    if (frame >= totalFrames_ || streaming_)
        return false;
    return SeekInMemory(frame);
}

bool Mp3Decoder::SeekInMemory(std::uint32_t frame)
{
    if (!seekTableBuilt_)
    {
        seekTable_ = BuildMp3SeekTable(GetIdentifier(), *stream_, kSeekTableStep, nullptr);
        seekTableBuilt_ = true;
    }
    // The table counts frames from the file's first one, a tag frame too.
    const std::uint64_t sample = std::uint64_t{frame} + tagFrameSamples_ + droppedSamples_;
    const std::uint64_t tagFrames = tagFrameSamples_ != 0 ? 1 : 0;
    const std::uint64_t wanted = sample / samplesPerFrame_;
    for (std::uint64_t start = wanted > kSeekPrerollFrames ? wanted - kSeekPrerollFrames : 0; start > tagFrames;
         start = start > kSeekTableStep ? start - kSeekTableStep : 0)
    {
        if (LandFrom(start, sample))
        {
            currentFrame_ = frame;
            return true;
        }
    }
    // From the start every frame comes out, so counting samples lands.
    if (!Restart() || Skip(frame) != frame)
        return false;
    currentFrame_ = frame;
    return true;
}

bool Mp3Decoder::FindFrame(std::uint64_t frame, std::uint64_t& offset) const
{
    const std::uint8_t* data = MemoryData();
    const std::uint64_t size = stream_->Size();
    const Mp3SeekEntry entry = FindMp3SeekEntry(
        seekTable_, static_cast<std::uint32_t>(std::min<std::uint64_t>(frame * samplesPerFrame_, UINT32_MAX)));
    offset = entry.offset;
    for (std::uint64_t at = entry.sample / samplesPerFrame_; at < frame; ++at)
    {
        Mp3FrameHeader header;
        if (offset >= size || !ReadMp3FrameHeader(data + offset, static_cast<std::size_t>(size - offset), header) ||
            !header.HasLength())
            return false;
        offset += header.frameLength;
    }
    return offset < size;
}

bool Mp3Decoder::LandFrom(std::uint64_t startFrame, std::uint64_t sample)
{
    std::uint64_t offset = 0;
    if (!FindFrame(startFrame, offset) || !OpenDecoder())
        return false;
    const std::uint8_t* data = MemoryData();
    const std::uint64_t size = stream_->Size();
    const std::uint64_t wantedFrame = sample / samplesPerFrame_;
    bool flowing = false;
    for (std::uint64_t frame = startFrame; offset < size; ++frame)
    {
        if (frame == wantedFrame)
        {
            // Once frames come out one per frame fed, the rest of the input
            // goes in at once and the next frame out is the wanted one.
            if (!flowing)
                return false;
            const int got = hip_decode1(hip_, const_cast<unsigned char*>(data + offset),
                                        static_cast<std::size_t>(size - offset), left_, right_);
            const auto within = static_cast<std::uint32_t>(sample % samplesPerFrame_);
            if (got <= 0 || static_cast<std::uint32_t>(got) <= within)
                return false;
            decodedSamples_ = static_cast<std::uint32_t>(got);
            readIndex_ = within;
            return true;
        }
        Mp3FrameHeader header;
        if (!ReadMp3FrameHeader(data + offset, static_cast<std::size_t>(size - offset), header) || !header.HasLength())
            return false;
        const std::uint64_t length = std::min<std::uint64_t>(header.frameLength, size - offset);
        // The first frames whose bit reservoir lies before the start give
        // nothing; after them, the frames fed so far come out together.
        int got = hip_decode1(hip_, const_cast<unsigned char*>(data + offset), static_cast<std::size_t>(length),
                              left_, right_);
        for (; got > 0; got = hip_decode1(hip_, &noInput, 0, left_, right_))
            flowing = true;
        if (got < 0)
            return false;
        offset += header.frameLength;
    }
    return false;
}
