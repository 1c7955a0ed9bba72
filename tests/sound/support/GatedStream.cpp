/*
 * Serves bytes from memory as an asynchronous stream whose reads finish on command. Read only
 * notes the request; the copy happens in GetBytesTransferred, once the shared gate is open and not
 * failed. Until then a poll reports zero bytes.
 */
#include "GatedStream.h"

#include "vfs/OpenRequest.h"

#include <algorithm>
#include <cstring>

GatedStream::GatedStream(std::vector<std::uint8_t> bytes, std::shared_ptr<Gate> gate)
    : bytes_(std::move(bytes)), gate_(std::move(gate))
{
    closed_ = false;
    mode_ = OpenMode::kReadAsync;
    size_ = bytes_.size();
}

bool GatedStream::Close()
{
    closed_ = true;
    return true;
}

bool GatedStream::SeekRelative(std::int64_t offset)
{
    // A negative offset works through unsigned wrap-around: from 10, -4 gives 6. A step to before
    // the start becomes a huge position, which Seek refuses.
    return Seek(position_ + static_cast<std::uint64_t>(offset));
}

bool GatedStream::Seek(std::uint64_t position)
{
    if (position > size_)
        return false;
    position_ = position;
    return true;
}

bool GatedStream::SeekFromEnd(std::uint64_t back)
{
    return back <= size_ && Seek(size_ - back);
}

std::uint32_t GatedStream::Read(void* data, std::uint32_t length)
{
    target_ = static_cast<std::uint8_t*>(data);
    from_ = position_;
    length_ = length;
    transferred_ = 0;
    return 0;
}

std::uint32_t GatedStream::GetBytesTransferred()
{
    if (gate_->open && !gate_->failed && target_)
    {
        transferred_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(length_, size_ - from_));
        std::memcpy(target_, bytes_.data() + from_, transferred_);
        // Marks the read as delivered, so later polls repeat the count without copying again.
        target_ = nullptr;
        position_ = from_ + transferred_;
    }
    return transferred_;
}

std::function<std::unique_ptr<Stream>(const OpenRequest&, std::uint32_t)>
GatedStream::Opener(std::vector<std::uint8_t> bytes, std::shared_ptr<Gate> gate)
{
    // Every stream opened gets its own copy of the bytes, but all share one gate.
    return [bytes = std::move(bytes), gate = std::move(gate)](const OpenRequest&, std::uint32_t) {
        ++gate->opens;
        return std::unique_ptr<Stream>(std::make_unique<GatedStream>(bytes, gate));
    };
}
