/*
 * Splits an Ogg file into at most one Theora and one Vorbis stream and decodes both. Open finds
 * the streams and reads their headers, calling refill whenever it needs more bytes in the sync
 * buffer, which Write fills. Afterwards the caller sets the pace: Write adds bytes, PumpPages
 * sorts whole pages to the streams, and the two packet methods decode one packet per call.
 * GetPicture then gives the picture, PeekAudio and ConsumeAudio the sound. Flags record which
 * library objects exist, so that Close can also clean up after an Open that stopped halfway.
 */
#include "VideoRenderer/TheoraDecoder.h"

#include <cstring>

TheoraDecoder::TheoraDecoder() { ClearState(); }

TheoraDecoder::~TheoraDecoder() { Close(); }

// Frees nothing: Close must release the library objects before it calls this, or their memory is
// lost. The zeroed state is what Close recognises as nothing open.
void TheoraDecoder::ClearState()
{
    std::memset(&sync_, 0, sizeof(sync_));
    std::memset(&page_, 0, sizeof(page_));
    video_ = Track{};
    audio_ = Track{};
    std::memset(&theoraInfo_, 0, sizeof(theoraInfo_));
    std::memset(&theoraComment_, 0, sizeof(theoraComment_));
    std::memset(&theoraState_, 0, sizeof(theoraState_));
    std::memset(&vorbisInfo_, 0, sizeof(vorbisInfo_));
    std::memset(&vorbisComment_, 0, sizeof(vorbisComment_));
    std::memset(&vorbisDsp_, 0, sizeof(vorbisDsp_));
    std::memset(&vorbisBlock_, 0, sizeof(vorbisBlock_));
    syncOpen_ = false;
    videoStarted_ = false;
    audioStarted_ = false;
    audioUsable_ = false;
    pictureReady_ = false;
}

bool TheoraDecoder::Write(const std::uint8_t* data, std::size_t bytes)
{
    // The limit keeps the count within long, which has 32 bits on Windows.
    if (!syncOpen_ || bytes > 0x7FFFFFFF)
        return false;
    char* target = ogg_sync_buffer(&sync_, static_cast<long>(bytes));
    if (target == nullptr)
        return false;
    std::memcpy(target, data, bytes);
    // The copied bytes count as input only once ogg_sync_wrote has been told of them.
    return ogg_sync_wrote(&sync_, static_cast<long>(bytes)) == 0;
}

// On false the partly built state stays as it is; the next Open or the destructor releases it
// through Close.
bool TheoraDecoder::Open(const Refill& refill)
{
    Close();
    ogg_sync_init(&sync_);
    syncOpen_ = true;
    vorbis_info_init(&vorbisInfo_);
    vorbis_comment_init(&vorbisComment_);
    theora_comment_init(&theoraComment_);
    theora_info_init(&theoraInfo_);

    if (!FindStreams(refill) || !ReadRemainingHeaders(refill))
        return false;

    if (HasVideo())
    {
        if (!PictureFitsFrame() || theora_decode_init(&theoraState_, &theoraInfo_) != 0)
            return false;
        videoStarted_ = true;
    }
    if (HasAudio())
    {
        if (vorbis_synthesis_init(&vorbisDsp_, &vorbisInfo_) != 0)
            return false;
        vorbis_block_init(&vorbisDsp_, &vorbisBlock_);
        audioStarted_ = true;
        // Sound with, say, six channels does not fail Open. It leaves audioUsable_ false, and the
        // sound methods then report nothing while the picture can still play.
        audioUsable_ = (vorbisInfo_.channels == 1 || vorbisInfo_.channels == 2) && vorbisInfo_.rate > 0;
    }
    return true;
}

// Beginning-of-stream pages come first; the first one whose packet a decoder
// takes as its first header becomes that decoder's stream. The first other
// page ends the search and goes to the streams found.
bool TheoraDecoder::FindStreams(const Refill& refill)
{
    for (bool searching = true; searching;)
    {
        if (refill() < 1)
            break;
        while (ogg_sync_pageout(&sync_, &page_) > 0)
        {
            // This page has already left the sync buffer and would be lost if not passed on. It
            // can be offered to both streams, because ogg_stream_pagein refuses a page with a
            // foreign serial number.
            if (!ogg_page_bos(&page_))
            {
                if (HasVideo())
                    ogg_stream_pagein(&video_.stream, &page_);
                if (HasAudio())
                    ogg_stream_pagein(&audio_.stream, &page_);
                searching = false;
                break;
            }
            // A trial stream unpacks the page's first packet. When a decoder takes it, the struct
            // copy hands its buffers to the track, so test must not be cleared then; only a
            // rejected one is.
            ogg_stream_state test;
            ogg_stream_init(&test, ogg_page_serialno(&page_));
            ogg_stream_pagein(&test, &page_);
            ogg_packet packet;
            const bool hasPacket = ogg_stream_packetout(&test, &packet) == 1;
            if (hasPacket && !HasVideo() && theora_decode_header(&theoraInfo_, &theoraComment_, &packet) >= 0)
            {
                video_.stream = test;
                video_.serial = static_cast<std::uint32_t>(ogg_page_serialno(&page_));
                video_.headers = 1;
            }
            else if (hasPacket && !HasAudio() &&
                     vorbis_synthesis_headerin(&vorbisInfo_, &vorbisComment_, &packet) >= 0)
            {
                audio_.stream = test;
                audio_.serial = static_cast<std::uint32_t>(ogg_page_serialno(&page_));
                audio_.headers = 1;
            }
            else
            {
                ogg_stream_clear(&test);
            }
        }
    }
    // Running out of data or finding no stream is not a failure here.
    return true;
}

bool TheoraDecoder::ReadRemainingHeaders(const Refill& refill)
{
    // Both formats have three header packets, the first read by FindStreams. A count of 0 means
    // the stream is absent, so it does not hold up the loop.
    auto needsHeaders = [](const Track& track) { return track.headers != 0 && track.headers < 3; };
    while (needsHeaders(video_) || needsHeaders(audio_))
    {
        ogg_packet packet;
        while (needsHeaders(video_))
        {
            const int got = ogg_stream_packetout(&video_.stream, &packet);
            // 0 means that more pages are needed. A negative result is a gap in the data, which
            // the headers cannot do without.
            if (got == 0)
                break;
            if (got < 0 || theora_decode_header(&theoraInfo_, &theoraComment_, &packet) != 0)
                return false;
            ++video_.headers;
        }
        while (needsHeaders(audio_))
        {
            const int got = ogg_stream_packetout(&audio_.stream, &packet);
            if (got == 0)
                break;
            if (got < 0 || vorbis_synthesis_headerin(&vorbisInfo_, &vorbisComment_, &packet) != 0)
                return false;
            ++audio_.headers;
        }
        // Tested before more data is fetched, or a file ending right after its headers would be
        // refused.
        if (!needsHeaders(video_) && !needsHeaders(audio_))
            break;
        // Pages already buffered are used up before refill is asked; no more data with headers
        // still missing fails.
        if (ogg_sync_pageout(&sync_, &page_) > 0)
        {
            if (HasVideo())
                ogg_stream_pagein(&video_.stream, &page_);
            if (HasAudio())
                ogg_stream_pagein(&audio_.stream, &page_);
        }
        else if (refill() <= 0)
        {
            return false;
        }
    }
    return true;
}

// The visible picture must lie inside the coded frame, and both must be of
// a size the frame buffers can be made for.
bool TheoraDecoder::PictureFitsFrame() const
{
    const theora_info& info = theoraInfo_;
    // The sums are made in 64 bits so that a huge offset cannot wrap round. Offset 16 with a
    // visible width of 320 needs a coded width of at least 336.
    return info.frame_width != 0 && info.frame_height != 0 && info.frame_width <= kMaxPictureSide &&
           info.frame_height <= kMaxPictureSide && info.width <= kMaxPictureSide + 16 &&
           info.height <= kMaxPictureSide + 16 && std::uint64_t{info.offset_x} + info.frame_width <= info.width &&
           std::uint64_t{info.offset_y} + info.frame_height <= info.height;
}

// The order matters: the decoder states point to their info structs, so the Vorbis block and DSP
// state go before vorbisInfo_, and theoraState_ before theoraInfo_. A second call does nothing, as
// ClearState has dropped the flags.
void TheoraDecoder::Close()
{
    if (HasAudio())
    {
        ogg_stream_clear(&audio_.stream);
        if (audioStarted_)
        {
            vorbis_block_clear(&vorbisBlock_);
            vorbis_dsp_clear(&vorbisDsp_);
        }
    }
    if (syncOpen_)
    {
        vorbis_comment_clear(&vorbisComment_);
        vorbis_info_clear(&vorbisInfo_);
    }
    if (HasVideo())
        ogg_stream_clear(&video_.stream);
    if (videoStarted_)
        theora_clear(&theoraState_);
    if (syncOpen_)
    {
        theora_comment_clear(&theoraComment_);
        theora_info_clear(&theoraInfo_);
        ogg_sync_clear(&sync_);
    }
    ClearState();
}

double TheoraDecoder::GetFrameRate() const
{
    // Also covers the time before Open, when the info is zeroed. 30000 over 1001 gives about
    // 29.97.
    if (theoraInfo_.fps_denominator == 0)
        return 0.0;
    return static_cast<double>(theoraInfo_.fps_numerator) / static_cast<double>(theoraInfo_.fps_denominator);
}

double TheoraDecoder::GetVideoGranuleTime(ogg_int64_t granule)
{
    // A Theora granule packs a key frame number and a count of frames since, and only the decoder
    // state knows how to split them.
    return videoStarted_ ? theora_granule_time(&theoraState_, granule) : 0.0;
}

bool TheoraDecoder::PumpPages()
{
    bool any = false;
    while (syncOpen_ && ogg_sync_pageout(&sync_, &page_) > 0)
    {
        // Set even when neither stream takes the page: the result tells that input was used up,
        // not that a packet is ready.
        any = true;
        if (HasVideo())
            ogg_stream_pagein(&video_.stream, &page_);
        // A sound track that cannot be played takes no pages: nothing would
        // ever consume them.
        if (audioUsable_)
            ogg_stream_pagein(&audio_.stream, &page_);
    }
    return any;
}

// True means that a packet was taken, not that the picture is new. When the decoder refuses it,
// pictureReady_ keeps its value and GetPicture can still give the earlier picture. The outputs are
// written only on true.
bool TheoraDecoder::DecodeVideoPacket(ogg_int64_t* granule, double* time)
{
    if (!videoStarted_)
        return false;
    ogg_packet packet;
    if (ogg_stream_packetout(&video_.stream, &packet) <= 0)
        return false;
    if (theora_decode_packetin(&theoraState_, &packet) == 0)
        pictureReady_ = true;
    *granule = theoraState_.granulepos;
    *time = theora_granule_time(&theoraState_, *granule);
    return true;
}

// Copies no pixels: the pointers lead into the decoder's own planes and hold only until the next
// decoded packet or Close.
bool TheoraDecoder::GetPicture(YuvPicture* picture)
{
    yuv_buffer yuv;
    if (!pictureReady_ || theora_decode_YUVout(&theoraState_, &yuv) != 0)
        return false;
    const theora_info& info = theoraInfo_;
    // The decoder's planes must hold the visible picture where the header
    // said it lies.
    if (yuv.y_width < 0 || yuv.y_height < 0 || static_cast<std::uint64_t>(yuv.y_width) < info.offset_x + info.frame_width ||
        static_cast<std::uint64_t>(yuv.y_height) < info.offset_y + info.frame_height ||
        static_cast<std::uint64_t>(yuv.uv_width) * 2 < info.offset_x + info.frame_width ||
        static_cast<std::uint64_t>(yuv.uv_height) * 2 < info.offset_y + info.frame_height)
        return false;
    picture->y = yuv.y + std::ptrdiff_t{yuv.y_stride} * info.offset_y + info.offset_x;
    // Chroma planes have half the size in both directions. Offsets x 16 and y 8 skip 8 rows and 16
    // bytes in y, but 4 rows and 8 bytes in u and v.
    picture->u = yuv.u + std::ptrdiff_t{yuv.uv_stride} * (info.offset_y >> 1) + (info.offset_x >> 1);
    picture->v = yuv.v + std::ptrdiff_t{yuv.uv_stride} * (info.offset_y >> 1) + (info.offset_x >> 1);
    picture->yStride = yuv.y_stride;
    picture->chromaStride = yuv.uv_stride;
    return true;
}

// Takes nothing away: the same samples come back until ConsumeAudio is called. pcm receives one
// float array per channel and is left untouched when the sound is unusable.
std::int32_t TheoraDecoder::PeekAudio(float*** pcm)
{
    if (!audioUsable_)
        return 0;
    return vorbis_synthesis_pcmout(&vorbisDsp_, pcm);
}

// frames must not exceed what PeekAudio last returned.
void TheoraDecoder::ConsumeAudio(std::int32_t frames)
{
    if (audioUsable_)
        vorbis_synthesis_read(&vorbisDsp_, frames);
}

bool TheoraDecoder::DecodeAudioPacket()
{
    if (!audioUsable_)
        return false;
    ogg_packet packet;
    if (ogg_stream_packetout(&audio_.stream, &packet) <= 0)
        return false;
    // A packet that fails to decode is dropped and still gives true, so a calling loop moves on.
    // Even a good one may add no samples: Vorbis overlaps neighbouring blocks, so the first only
    // primes the decoder.
    if (vorbis_synthesis(&vorbisBlock_, &packet) == 0)
        vorbis_synthesis_blockin(&vorbisDsp_, &vorbisBlock_);
    return true;
}

double TheoraDecoder::GetAudioGranuleTime(ogg_int64_t granule)
{
    // Vorbis granules count samples: 88200 at 44100 Hz is 2 seconds.
    return audioUsable_ ? vorbis_granule_time(&vorbisDsp_, granule) : 0.0;
}
