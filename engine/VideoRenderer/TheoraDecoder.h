#pragma once

#include "VideoRenderer/YuvPicture.h"

#include <ogg/ogg.h>
#include <theora/theora.h>
#include <vorbis/codec.h>

#include <cstdint>
#include <functional>

// The library side of one Ogg file with one Theora and at most one Vorbis
// stream: pages from the bytes handed in, packets to the two decoders, and
// what their headers say. Everything here trusts nothing of the file: the
// header values are checked before a decoder or a buffer is made from them.
class TheoraDecoder
{
public:
    // Pictures larger than this on either side are refused.
    static constexpr std::uint32_t kMaxPictureSide = 8192;

    // Asked for more bytes: the count handed over, 0 for none, negative on a
    // read error.
    using Refill = std::function<std::int64_t()>;

    TheoraDecoder();
    ~TheoraDecoder();
    TheoraDecoder(const TheoraDecoder&) = delete;
    TheoraDecoder& operator=(const TheoraDecoder&) = delete;

    // Hands bytes to the page splitter.
    bool Write(const std::uint8_t* data, std::size_t bytes);

    // Finds the streams and reads their headers, refilling as needed. False
    // for broken headers, a file cut off in them, or unusable values; a file
    // without a Theora stream opens with HasVideo false.
    bool Open(const Refill& refill);
    // Frees the libraries' state; the decoder can open again.
    void Close();

    bool HasVideo() const { return video_.headers != 0; }
    bool HasAudio() const { return audio_.headers != 0; }
    // Channels of a usable sound track (one or two); 0 otherwise.
    std::uint32_t GetAudioChannels() const { return audioUsable_ ? static_cast<std::uint32_t>(vorbisInfo_.channels) : 0; }
    std::uint32_t GetAudioRate() const { return audioUsable_ ? static_cast<std::uint32_t>(vorbisInfo_.rate) : 0; }
    std::uint32_t GetPictureWidth() const { return theoraInfo_.frame_width; }
    std::uint32_t GetPictureHeight() const { return theoraInfo_.frame_height; }
    double GetFrameRate() const;
    std::uint32_t GetVideoSerial() const { return video_.serial; }
    double GetVideoGranuleTime(ogg_int64_t granule);

    // Moves every complete page to the streams; true when there was one.
    bool PumpPages();

    // Decodes the next video packet; false when none waits.
    bool DecodeVideoPacket(ogg_int64_t* granule, double* time);
    // The last decoded picture, from its visible top-left corner.
    bool GetPicture(YuvPicture* picture);

    // Decoded samples waiting, per channel; 0 when none.
    std::int32_t PeekAudio(float*** pcm);
    void ConsumeAudio(std::int32_t frames);
    // Decodes the next audio packet; false when none waits.
    bool DecodeAudioPacket();
    ogg_int64_t GetAudioGranule() const { return vorbisDsp_.granulepos; }
    double GetAudioGranuleTime(ogg_int64_t granule);

private:
    struct Track
    {
        ogg_stream_state stream{};
        std::uint32_t serial = 0;
        std::int32_t headers = 0;
    };

    bool FindStreams(const Refill& refill);
    bool ReadRemainingHeaders(const Refill& refill);
    bool PictureFitsFrame() const;
    void ClearState();

    ogg_sync_state sync_{};
    ogg_page page_{};
    Track video_;
    Track audio_;
    theora_info theoraInfo_{};
    theora_comment theoraComment_{};
    theora_state theoraState_{};
    vorbis_info vorbisInfo_{};
    vorbis_comment vorbisComment_{};
    vorbis_dsp_state vorbisDsp_{};
    vorbis_block vorbisBlock_{};
    bool syncOpen_ = false;
    bool videoStarted_ = false;
    bool audioStarted_ = false;
    bool audioUsable_ = false;
    bool pictureReady_ = false;
};
