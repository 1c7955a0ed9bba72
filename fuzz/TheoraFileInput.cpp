#include "FuzzReaders.h"

#include "VideoRenderer/OggEndPage.h"
#include "VideoRenderer/TheoraDecoder.h"
#include "VideoRenderer/TheoraFileCheck.h"
#include "VideoRenderer/TheoraFrameBuffers.h"

#include "core/MemoryStream.h"

#include <algorithm>
#include <vector>

namespace
{
// Small reads, as a file arrives in chunks, so pages cross their ends.
constexpr std::size_t kChunk = 4096;
constexpr std::uint32_t kMaxPackets = 64;
// Pictures converted to RGBA at most this large.
constexpr std::uint64_t kMaxConvertedPixels = 1u << 20;

// The bytes as an Ogg Theora file: the stream search and headers, then the
// pictures published and converted and the sound decoded as a playing
// stream does, and the end page searched for the duration.
std::uint32_t ReadTheoraFile(const std::uint8_t* data, std::size_t size)
{
    TheoraDecoder decoder;
    std::size_t offset = 0;
    auto refill = [&]() -> std::int64_t {
        const std::size_t bytes = std::min(kChunk, size - offset);
        if (bytes == 0 || !decoder.Write(data + offset, bytes))
            return 0;
        offset += bytes;
        return static_cast<std::int64_t>(bytes);
    };
    const bool opened = decoder.Open(refill);
    // A mod's copy is checked by its headers alone before it streams: the
    // check must take what the stream's own open takes, and nothing else.
    MemoryStream stream;
    if (size != 0 && stream.Open(data, size, OpenMode::kRead) &&
        TheoraFileCheck::FindFault(stream, static_cast<std::uint32_t>(kChunk)).empty() !=
            (opened && decoder.HasVideo()))
        FuzzFailure("the header check and the stream's open disagree");
    if (!opened)
        return 0;

    TheoraFrameBuffers frames;
    const std::uint64_t pixels = std::uint64_t{decoder.GetPictureWidth()} * decoder.GetPictureHeight();
    std::vector<std::uint8_t> rgba;
    if (decoder.HasVideo())
    {
        if (decoder.GetPictureWidth() > TheoraDecoder::kMaxPictureSide ||
            decoder.GetPictureHeight() > TheoraDecoder::kMaxPictureSide)
            FuzzFailure("a picture larger than the limit was accepted");
        frames.SetUp(decoder.GetPictureWidth(), decoder.GetPictureHeight());
        if (pixels <= kMaxConvertedPixels)
            rgba.resize(pixels * 4);
    }
    if (decoder.GetAudioChannels() > 2)
        FuzzFailure("a sound track of more than two channels was accepted");

    std::uint32_t work = 0;
    for (std::uint32_t round = 0; round < kMaxPackets; ++round)
    {
        std::int64_t granule = 0;
        double time = 0.0;
        bool decoded = false;
        if (decoder.DecodeVideoPacket(&granule, &time))
        {
            decoded = true;
            YuvPicture picture;
            if (decoder.GetPicture(&picture))
            {
                frames.Publish(picture);
                if (!rgba.empty())
                    frames.CopyFrame(rgba.data(), decoder.GetPictureWidth() * 4);
                ++work;
            }
        }
        float** pcm = nullptr;
        const std::int32_t available = decoder.PeekAudio(&pcm);
        if (available > 0)
        {
            decoder.ConsumeAudio(available);
            decoder.GetAudioGranuleTime(decoder.GetAudioGranule());
            decoded = true;
            ++work;
        }
        else if (decoder.DecodeAudioPacket())
        {
            decoded = true;
        }
        if (!decoded && !decoder.PumpPages() && refill() == 0)
            break;
    }

    std::int64_t granule = 0;
    const std::size_t tail = std::min<std::size_t>(size, 65536);
    if (decoder.HasVideo() && FindOggEndPageGranule(data + size - tail, tail, decoder.GetVideoSerial(), &granule))
        decoder.GetVideoGranuleTime(granule);
    return work;
}

const FuzzReaderRegistration theoraFileRegistration("TheoraFile", ReadTheoraFile);
} // namespace
