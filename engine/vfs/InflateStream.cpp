/*
 * Decompresses zlib data read from an inner stream, or compresses written bytes into it, one
 * direction for each Open. Reads pull blocks in through RefillInput, pass the header to
 * ZlibWrapper and let the inflater write straight into the caller's memory; writes gather in
 * input_ and leave through DeflateBuffered. Damage is kept by Fail as a negative lastResult_,
 * which stops later reads. Compressed data is complete only once Close has finished the zlib
 * stream.
 */
#include "vfs/InflateStream.h"

#include "vfs/Zlib.h"

#include "core/LibAllocators.h"

#include <isa-l/igzip_lib.h>

#include <algorithm>
#include <cstring>
#include <new>

void InflateStream::InflaterDeleter::operator()(inflate_state* inflater) const
{
    LibFree(inflater);
}

// Also finishes compressed data that was not closed yet, so an inner stream that is not owned must
// outlive this one.
InflateStream::~InflateStream()
{
    Close();
}

bool InflateStream::Open(EventStream* inner, std::uint32_t direction, std::uint64_t decompressedSize, bool owns)
{
    if (!closed_ || inner_ || !inner || inner->IsClosed())
        return false;
    if ((direction == kDecompress && !inner->IsReadMode()) || (direction == kCompress && !inner->IsWriteMode()) ||
        direction == kNone)
        return false;
    // The last step that can fail comes before inner_ is set, so a failed Open leaves Close
    // nothing to undo.
    if (!Start(direction))
        return false;

    inner_ = inner;
    owns_ = owns;
    direction_ = direction;
    mode_ = inner->GetOpenMode();
    closed_ = inner->IsClosed();
    lastResult_ = Z_OK;
    why_ = nullptr;
    inputCount_ = 0;
    phase_ = Phase::Header;
    wrapper_ = ZlibWrapper();
    if (direction == kDecompress)
    {
        position_ = 0;
        size_ = decompressedSize;
    }
    else
    {
        position_ = inner->Tell();
        size_ = inner->Size();
    }
    return true;
}

bool InflateStream::Start(std::uint32_t direction)
{
    bufferSize_ = direction == kDecompress ? kDecompressBufferSize : kCompressBufferSize;
    input_.reset(new (std::nothrow) Bytef[bufferSize_]);
    bool ready = input_ != nullptr;
    if (ready && direction == kDecompress)
    {
        inflater_.reset(static_cast<inflate_state*>(LibMalloc(sizeof(inflate_state))));
        ready = inflater_ != nullptr;
        if (ready)
        {
            // This resets the whole state, crc_flag included, so the flag is set after it. It also
            // leaves avail_in at 0, which makes the first InflateBody fetch input.
            isal_inflate_init(inflater_.get());
            // The header is read by ZlibWrapper; the inflater checks the
            // Adler-32 right behind the deflate data.
            inflater_->crc_flag = ISAL_ZLIB_NO_HDR_VER;
        }
    }
    else if (ready)
    {
        output_.reset(new (std::nothrow) Bytef[bufferSize_]);
        state_.reset(new (std::nothrow) z_stream{});
        ready = output_ && state_;
        if (ready)
        {
            // Must come before deflateInit, which allocates its memory through the allocator
            // fields of the state.
            Zlib::UseEngineHeap(*state_);
            ready = deflateInit(state_.get(), Z_DEFAULT_COMPRESSION) == Z_OK;
        }
    }
    if (!ready)
    {
        state_.reset();
        inflater_.reset();
        input_.reset();
        output_.reset();
    }
    return ready;
}

bool InflateStream::Close()
{
    // Closing twice, or destroying a closed stream, ends here with success.
    if (!inner_)
        return true;
    bool ok = true;
    if (direction_ == kCompress)
        ok = DeflateBuffered(Z_FINISH) && deflateEnd(state_.get()) >= 0;
    state_.reset();
    inflater_.reset();
    input_.reset();
    output_.reset();
    if (owns_)
    {
        // Close stands before ok in the condition so that the inner stream is closed even when
        // finishing the data failed.
        ok = inner_->Close() && ok;
        delete inner_;
    }
    inner_ = nullptr;
    direction_ = kNone;
    closed_ = true;
    return ok;
}

std::uint32_t InflateStream::Read(void* data, std::uint32_t length)
{
    if (closed_ || direction_ != kDecompress || !data || length == 0 || lastResult_ != Z_OK)
        return 0;

    // With size_ 100 and position_ 90, a request for 50 gets room for 10. An entry of size 0 has
    // no room and goes straight to the check of its end.
    const auto room = static_cast<std::uint32_t>(std::min<std::uint64_t>(length, size_ - position_));
    std::uint32_t produced = 0;
    if (room != 0)
    {
        inflater_->next_out = static_cast<std::uint8_t*>(data);
        inflater_->avail_out = room;
        InflateBody();
        produced = room - inflater_->avail_out;
        position_ += produced;
    }
    // The last byte can be out while the end of the deflate data and the checksum are still
    // unread. If InflateBody has met them already, the phase is Ended and nothing is left to read.
    if (lastResult_ == Z_OK && phase_ != Phase::Ended && position_ == size_)
        ReadToTheEnd();
    if (lastResult_ == Z_OK && phase_ == Phase::Ended)
    {
        if (position_ == size_)
            lastResult_ = Z_STREAM_END;
        else
            Fail(Z_DATA_ERROR, "it inflates to fewer bytes than its size");
    }
    // Reached once for each damaged stream, as the check at the top turns later reads away. Bytes
    // produced before the damage showed are still returned, so callers need IsOk as well as the
    // count.
    if (lastResult_ < Z_OK)
        damage_.Raise(why_ ? why_ : "its deflate data is broken");
    return produced;
}

void InflateStream::InflateBody()
{
    inflate_state& inflater = *inflater_;
    while (inflater.avail_out > 0 && phase_ != Phase::Ended)
    {
        if (phase_ == Phase::Header)
        {
            if (inflater.avail_in == 0 && !RefillInput())
                return;
            const ZlibWrapper::Step header = wrapper_.TakeHeader(inflater.next_in, inflater.avail_in);
            if (header == ZlibWrapper::Step::Bad)
            {
                Fail(Z_DATA_ERROR, "it is no zlib data (raw deflate or gzip, say)");
                return;
            }
            if (header == ZlibWrapper::Step::Done)
                phase_ = Phase::Body;
            // An unfinished header keeps the phase, so the loop comes back for the rest, with a
            // refill if the input has run out.
            continue;
        }
        // Negative results are damage: a bad block or symbol, a distance
        // before the data's start, a checksum that differs. The inflater may
        // hold output of input it already took, so it runs before a refill.
        const int result = isal_inflate(&inflater);
        if (result < 0)
        {
            Fail(Z_DATA_ERROR, result == ISAL_INCORRECT_CHECKSUM ? "its checksum differs from its data" : nullptr);
            return;
        }
        // Tested before the room, because the data can end just as the output fills up. If only
        // the output is full, the loop ends and the unread input waits for the next call.
        if (inflater.block_state == ISAL_BLOCK_FINISH)
            phase_ = Phase::Ended;
        else if (inflater.avail_out > 0)
        {
            // It stops with room left only for want of input; stopping with
            // input left too, it could not go on, and waiting would never end.
            if (inflater.avail_in != 0)
            {
                Fail(Z_DATA_ERROR, nullptr);
                return;
            }
            if (!RefillInput())
                return;
        }
    }
}

void InflateStream::ReadToTheEnd()
{
    // A byte more than the size says is damage: the room for it only shows
    // whether one comes.
    std::uint8_t beyond = 0;
    // InflateBody does nothing without room, hence the one byte. Data with a size of 10 that
    // inflates to 11 puts the eleventh here and leaves avail_out at 0; data that fits reaches
    // Ended with avail_out still 1.
    inflater_->next_out = &beyond;
    inflater_->avail_out = 1;
    InflateBody();
    if (lastResult_ == Z_OK && inflater_->avail_out == 0)
        Fail(Z_DATA_ERROR, "it inflates past its size");
}

bool InflateStream::RefillInput()
{
    // The stream's end before the zlib stream's is damage; a read that
    // brings nothing before it is a failure of the inner stream.
    const std::uint64_t remaining = inner_->Size() > inner_->Tell() ? inner_->Size() - inner_->Tell() : 0;
    if (remaining == 0)
    {
        Fail(Z_DATA_ERROR, "it is cut off");
        return false;
    }
    const auto wanted = static_cast<std::uint32_t>(std::min<std::uint64_t>(bufferSize_, remaining));
    const std::uint32_t got = inner_->Read(input_.get(), wanted);
    // Overwrites the previous block, so this is called only with avail_in at 0. A short read is
    // fine: the next refill asks for the rest.
    inflater_->next_in = input_.get();
    inflater_->avail_in = got;
    if (got == 0)
        Fail(Z_ERRNO, "its archive cannot be read");
    return got != 0;
}

// Keeps only the pointer, so the reason must be text that lives on, such as a literal. Null makes
// Read give its general reason.
void InflateStream::Fail(int result, const char* why)
{
    lastResult_ = result;
    why_ = why;
}

std::uint32_t InflateStream::Write(const void* data, std::uint32_t length)
{
    if (closed_ || direction_ != kCompress || !data)
        return 0;
    const auto* source = static_cast<const Bytef*>(data);
    std::uint32_t remaining = length;
    while (remaining > 0)
    {
        // With 100000 bytes waiting in the buffer of 131072, a write of 50000 takes 31072,
        // deflates the full buffer and then stores the other 18928. A full buffer is emptied at
        // once, so there is room on each pass.
        const std::uint32_t taken = std::min(bufferSize_ - inputCount_, remaining);
        std::memcpy(input_.get() + inputCount_, source, taken);
        inputCount_ += taken;
        source += taken;
        remaining -= taken;
        if (inputCount_ == bufferSize_ && !DeflateBuffered(Z_NO_FLUSH))
            return 0;
    }
    position_ = inner_->Tell();
    size_ = inner_->Size();
    return length;
}

bool InflateStream::Flush()
{
    if (closed_)
        return false;
    // A full flush brings out all waiting input but makes deflate forget its history, so frequent
    // flushes cost compression.
    if (direction_ == kCompress && !DeflateBuffered(Z_FULL_FLUSH))
        return false;
    return true;
}

bool InflateStream::DeflateBuffered(int flush)
{
    state_->next_in = input_.get();
    state_->avail_in = inputCount_;
    inputCount_ = 0;
    int result = Z_OK;
    do
    {
        state_->next_out = output_.get();
        state_->avail_out = bufferSize_;
        result = deflate(state_.get(), flush);
        // Z_BUF_ERROR is let through: it comes when the previous pass filled the output exactly
        // and nothing is left, and the untouched avail_out then ends the loop. When finishing,
        // only Z_STREAM_END ends it.
        if (result == Z_STREAM_ERROR)
            return false;
        const std::uint32_t produced = bufferSize_ - state_->avail_out;
        if (produced != 0 && inner_->Write(output_.get(), produced) != produced)
            return false;
    } while (flush == Z_FINISH ? result != Z_STREAM_END : state_->avail_out == 0);
    position_ = inner_->Tell();
    size_ = inner_->Size();
    return true;
}
