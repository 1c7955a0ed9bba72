/*
 * Lets vorbisfile pull a sound file's bytes through callbacks and hands its output on as 16-bit
 * frames. OnDataReady opens the file over direct callbacks, OpenLarge over buffered ones. In the
 * large case a ReadOn runs through ov_read and ReadBuffered into ReadAhead, which serves the bytes
 * from the block or by a read of its own and then starts filling the block again. The buffered
 * callbacks go by logicalPosition_ alone, because reading ahead moves the stream's own position.
 */
#include "sound/OggVorbisDecoder.h"

#include "core/MemoryManager.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <limits>

namespace
{
    constexpr std::uint32_t kReadAheadPauseMilliseconds = 1;

    // The offset a seek request names, when it lies inside [0, size].
    bool SeekTarget(std::uint64_t current, std::uint64_t size, ogg_int64_t offset, int whence, std::uint64_t& target)
    {
        std::int64_t base = 0;
        switch (whence)
        {
        case SEEK_SET: base = 0; break;
        case SEEK_CUR: base = static_cast<std::int64_t>(current); break;
        case SEEK_END: base = static_cast<std::int64_t>(size); break;
        default: return false;
        }
        // Checked before adding, since signed overflow is undefined. A negative offset needs no
        // check, as the base is 0 or a position in the file.
        if (offset > 0 && base > std::numeric_limits<std::int64_t>::max() - offset)
            return false;
        const std::int64_t wanted = base + offset;
        // With a size of 1000, SEEK_END and -100 give 900, and an offset of 0 gives 1000, which is
        // accepted as the end. An offset of 1 is refused.
        if (wanted < 0 || static_cast<std::uint64_t>(wanted) > size)
            return false;
        target = static_cast<std::uint64_t>(wanted);
        return true;
    }

    // Why vorbisfile does not open the file, by its answer.
    const char* VorbisOpenFault(int answer)
    {
        switch (answer)
        {
        case OV_EREAD:
            return "it cannot be read";
        case OV_ENOTVORBIS:
            return "it is cut off or holds no Ogg Vorbis sound";
        case OV_EVERSION:
            return "its Vorbis version is not one this game reads";
        case OV_EBADHEADER:
            return "its Vorbis headers are damaged";
        default:
            return "its Vorbis headers are cut off or damaged";
        }
    }

    // The bytes of size-unit items asked for, at most those left.
    std::size_t WantedBytes(std::size_t size, std::size_t count, std::uint64_t left)
    {
        // Dividing first finds a product that would overflow. Both cases count as nothing wanted,
        // and the callers return on 0 before they divide by size.
        if (size == 0 || count > std::numeric_limits<std::size_t>::max() / size)
            return 0;
        // The 32-bit cap matches the length type of the stream reads. One-byte items, 8192 of them
        // with 300 bytes left, give 300.
        return static_cast<std::size_t>(std::min<std::uint64_t>({size * count, left, UINT32_MAX}));
    }
}

// The two ways vorbisfile reaches the bytes: straight through the stream
// (the memory copy), or through the read-ahead block at a logical position.
struct OggVorbisDecoder::Callbacks
{
    static OggVorbisDecoder& Self(void* source) { return *static_cast<OggVorbisDecoder*>(source); }

    static std::size_t ReadDirect(void* buffer, std::size_t size, std::size_t count, void* source)
    {
        Stream& stream = *Self(source).stream_;
        // The inner min keeps the subtraction from wrapping when the stream stands past its size.
        const std::size_t wanted = WantedBytes(size, count, stream.Size() - std::min(stream.Tell(), stream.Size()));
        if (wanted == 0)
            return 0;
        return stream.Read(buffer, static_cast<std::uint32_t>(wanted)) / size;
    }
    static int SeekDirect(void* source, ogg_int64_t offset, int whence)
    {
        Stream& stream = *Self(source).stream_;
        std::uint64_t target = 0;
        if (!SeekTarget(stream.Tell(), stream.Size(), offset, whence, target) || !stream.Seek(target))
            return -1;
        return 0;
    }
    static long TellDirect(void* source) { return static_cast<long>(Self(source).stream_->Tell()); }

    static std::size_t ReadBuffered(void* buffer, std::size_t size, std::size_t count, void* source)
    {
        OggVorbisDecoder& self = Self(source);
        const std::size_t wanted = WantedBytes(size, count, self.BytesLeft());
        return wanted == 0 ? 0 : self.ReadAhead(buffer, wanted) / size;
    }
    static int SeekBuffered(void* source, ogg_int64_t offset, int whence)
    {
        OggVorbisDecoder& self = Self(source);
        if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END)
            return 0;
        std::uint64_t target = 0;
        if (!SeekTarget(self.logicalPosition_, self.GetFileSize(), offset, whence, target))
            return -1;
        // Only the number moves here. The stream is not touched until the next ReadAhead, so a
        // seek never disturbs a block read in flight.
        self.logicalPosition_ = target;
        return 0;
    }
    static long TellBuffered(void* source) { return static_cast<long>(Self(source).logicalPosition_); }

    // ov_clear calls this, but the decoder closes stream_ itself, so there is nothing to do.
    static int Close(void*) { return 0; }
};

OggVorbisDecoder::OggVorbisDecoder(const String& path, bool keepInMemory, Copy copy) : FileSoundDecoder(path, copy)
{
    Load(keepInMemory, SmallLimit::kBelow);
    if (!stream_)
        ReportOpenFailure();
}

OggVorbisDecoder::~OggVorbisDecoder()
{
    // The read-ahead may be writing into the block until the stream goes.
    CloseStream();
    // The unique_ptr frees just the struct; what vorbisfile allocated behind it goes through
    // ov_clear. That still works after CloseStream, because the Close callback does not touch the
    // stream.
    if (vorbis_)
        ov_clear(vorbis_.get());
    MemoryManager::Free(readAheadBlock_);
}

// The result is true on failure as well. Whether the file can be played shows in stream_ and
// vorbis_, which CanRead tests.
bool OggVorbisDecoder::OpenLarge()
{
    if (!OpenFile(OpenMode::kReadAsync))
        return true;
    readAheadBlock_ = static_cast<std::uint8_t*>(MemoryManager::Alloc(kReadAheadSize));
    if (!readAheadBlock_)
        CloseStream();
    else
        OpenVorbis(true);
    return true;
}

void OggVorbisDecoder::OnDataReady()
{
    OpenVorbis(false);
}

void OggVorbisDecoder::OpenVorbis(bool readAhead)
{
    const ov_callbacks callbacks =
        readAhead ? ov_callbacks{Callbacks::ReadBuffered, Callbacks::SeekBuffered, Callbacks::Close, Callbacks::TellBuffered}
                  : ov_callbacks{Callbacks::ReadDirect, Callbacks::SeekDirect, Callbacks::Close, Callbacks::TellDirect};
    vorbis_ = std::make_unique<OggVorbis_File>();
    // The decoder itself is the source pointer that each callback gets back, so it must stay at
    // its address as long as vorbis_ lives.
    const int opened = ov_open_callbacks(this, vorbis_.get(), nullptr, 0, callbacks);
    if (opened < 0)
    {
        ov_clear(vorbis_.get());
        vorbis_.reset();
        Refuse(VorbisOpenFault(opened));
        return ReportOpenFailure();
    }
    // Opening jumps to the end of the file and back, which would waste blocks read ahead. From
    // here on ReadAhead may start them.
    opened_ = true;
    const vorbis_info* info = ov_info(vorbis_.get(), 0);
    const ogg_int64_t total = ov_pcm_total(vorbis_.get(), 0);
    channels_ = info ? static_cast<std::uint32_t>(std::max(info->channels, 0)) : 0;
    sampleRate_ = info ? static_cast<std::uint32_t>(std::max<long>(info->rate, 0)) : 0;
    bits_ = 16;
    // ov_pcm_total answers with a negative code when it knows no length, and the clamp turns that
    // into 0 frames.
    totalFrames_ = static_cast<std::uint32_t>(std::clamp<ogg_int64_t>(total, 0, UINT32_MAX));
    currentFrame_ = 0;
    if (channels_ == 0 || sampleRate_ == 0)
        Refuse("its Vorbis header names no channels or no sample rate");
}

bool OggVorbisDecoder::SeekFrame(std::uint32_t frame)
{
    // Reading straight on needs no seek. currentFrame_ has to match vorbisfile's position for this
    // test to hold, so it moves only after a seek that worked and by the frames ReadOn delivers.
    if (frame != currentFrame_)
    {
        if (ov_pcm_seek(vorbis_.get(), frame) != 0)
            return false;
        currentFrame_ = frame;
    }
    return true;
}

std::int32_t OggVorbisDecoder::ReadOn(std::uint8_t* buffer, std::uint32_t frames)
{
    const std::uint32_t frameSize = GetFrameSize();
    const std::uint32_t wanted = frames * frameSize;
    std::uint32_t filled = 0;
    // ov_read returns at most one decoded packet per call, usually far less than asked for, hence
    // the loop.
    while (filled < wanted)
    {
        int bitstream = 0;
        // The arguments 0, 2, 1 ask for little-endian, two-byte, signed samples.
        const long got = ov_read(vorbis_.get(), reinterpret_cast<char*>(buffer + filled),
                                 static_cast<int>(std::min<std::uint32_t>(wanted - filled, INT_MAX)), 0, 2, 1, &bitstream);
        if (got == 0)
            break;
        // Frames decoded before an error are still delivered as a short read. Only an error on the
        // first call gives -1.
        if (got < 0)
        {
            if (filled == 0)
                return -1;
            break;
        }
        filled += static_cast<std::uint32_t>(got);
    }
    const std::uint32_t read = filled / frameSize;
    currentFrame_ += read;
    return static_cast<std::int32_t>(read);
}

std::size_t OggVorbisDecoder::ReadAhead(void* buffer, std::size_t length)
{
    // A block on its way is waited for even when the bytes wanted may lie elsewhere, because
    // another read on the same stream would cancel it. If it fails, readAheadBytes_ is still 0
    // from StartReadAhead and the direct read below takes over.
    if (readAhead_.IsRunning())
    {
        if (readAhead_.Wait(*stream_, kReadAheadPauseMilliseconds) == PendingRead::Progress::kDone)
            readAheadBytes_ = readAhead_.GetLength();
        readAhead_.Reset();
    }
    // vorbisfile asks for a few KB at a time: they come from the block while
    // it holds them.
    const bool inBlock = readAheadBytes_ != 0 && logicalPosition_ >= readAheadOffset_ &&
                         logicalPosition_ - readAheadOffset_ + length <= readAheadBytes_;
    // A request must fit the block entirely. With 65536 bytes held from offset 65536, 8192 bytes
    // at 131000 run past the end at 131072, so all of them are read directly and the next block
    // starts at 139192.
    if (inBlock)
    {
        std::memcpy(buffer, readAheadBlock_ + (logicalPosition_ - readAheadOffset_), length);
    }
    else
    {
        readAheadBytes_ = 0;
        PendingRead direct;
        direct.Start(*stream_, logicalPosition_, buffer, static_cast<std::uint32_t>(length));
        // Waiting to the end matters because the buffer belongs to the caller. A failed read
        // leaves logicalPosition_ where it was.
        if (direct.Wait(*stream_, kReadAheadPauseMilliseconds) != PendingRead::Progress::kDone)
            return 0;
    }
    logicalPosition_ += length;
    // A new block starts once the old one is used to its last byte or was dropped for a direct
    // read.
    if (opened_ && (readAheadBytes_ == 0 || logicalPosition_ >= readAheadOffset_ + readAheadBytes_))
        StartReadAhead();
    return length;
}

void OggVorbisDecoder::ReportOpenFailure()
{
    if (!reported_)
        std::fprintf(stderr, "Failed to initialize vorbis for [%s] !\n", name_.CStr());
    reported_ = true;
}

void OggVorbisDecoder::StartReadAhead()
{
    // The block counts as empty before the read begins to overwrite it, so stale bytes are never
    // served.
    readAheadBytes_ = 0;
    const auto length = static_cast<std::uint32_t>(std::min<std::uint64_t>(kReadAheadSize, BytesLeft()));
    if (length == 0)
        return;
    readAheadOffset_ = logicalPosition_;
    // A read that cannot start leaves the block empty, and one that finishes at once makes it
    // usable right away. Otherwise it stays running until the next ReadAhead collects it.
    if (!readAhead_.Start(*stream_, readAheadOffset_, readAheadBlock_, length))
        readAhead_.Reset();
    else if (readAhead_.GetProgress() == PendingRead::Progress::kDone)
    {
        readAheadBytes_ = length;
        readAhead_.Reset();
    }
}
