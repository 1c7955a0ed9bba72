/*
 * Serves WAVE samples unconverted, by frame number. OnDataReady takes the format and the byte
 * range of the samples from the stream's header, and ReadOn turns frame numbers into byte offsets
 * inside that range. SeekFrame only stores a number, since ReadOn moves the stream itself before
 * each read.
 */
#include "sound/WavDecoder.h"

#include "sound/WavHeader.h"

#include <algorithm>

WavDecoder::WavDecoder(const String& path, bool keepInMemory, Copy copy) : FileSoundDecoder(path, copy)
{
    Load(keepInMemory, SmallLimit::kUpTo);
}

bool WavDecoder::OpenLarge()
{
    if (OpenFile(OpenMode::kRead))
        OnDataReady();
    return true;
}

void WavDecoder::OnDataReady()
{
    WavHeader header;
    if (!ReadWavHeader(*stream_, header))
        return Refuse("it is no WAVE file of 8- or 16-bit PCM, or its header is cut off");
    channels_ = header.channels;
    sampleRate_ = header.sampleRate;
    bits_ = header.bits;
    totalFrames_ = header.frames;
    dataStart_ = header.dataStart;
    dataEnd_ = dataStart_ + std::uint64_t{totalFrames_} * GetFrameSize();
}

bool WavDecoder::SeekFrame(std::uint32_t frame)
{
    nextFrame_ = frame;
    return true;
}

std::int32_t WavDecoder::ReadOn(std::uint8_t* buffer, std::uint32_t frames)
{
    const std::uint64_t frameSize = GetFrameSize();
    const std::uint64_t start = std::min(dataStart_ + nextFrame_ * frameSize, dataEnd_);
    const std::uint64_t end = std::min(start + frames * frameSize, dataEnd_);
    if (start >= end || !stream_->Seek(start))
        return 0;
    // The division drops a frame that was cut off: 10 bytes of 4-byte frames count as 2, and the
    // next call seeks back to the third.
    const auto read = static_cast<std::uint32_t>(stream_->Read(buffer, static_cast<std::uint32_t>(end - start)) / frameSize);
    nextFrame_ += read;
    return static_cast<std::int32_t>(read);
}
