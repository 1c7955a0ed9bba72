/*
 * Presents a byte range of an inner stream as a stream that starts at 0. Open makes its own
 * FileStream and OpenOver takes a given stream; both go through Adopt, which checks the range and
 * moves the inner stream to its start. Read does not seek first, so the inner stream must stand at
 * rangeOffset_ + position_ between calls, and nobody else may move it meanwhile.
 */
#include "vfs/SubrangeStream.h"

#include "vfs/FileStream.h"

#include "core/Platform.h"
#include "core/String.h"

#include <algorithm>

SubrangeStream::~SubrangeStream()
{
    Close();
}

bool SubrangeStream::Open(const char* path, std::uint32_t mode, std::uint64_t offset, std::uint64_t size)
{
    if (inner_ || (mode != OpenMode::kRead && mode != OpenMode::kReadAsync))
        return false;
    auto* file = new FileStream;
    if (!file)
        return false;
    // Adopt takes ownership only when it succeeds, so on either failure the file is still this
    // function's to delete.
    if (!file->Open(path, mode, 0, 0) || !Adopt(path, file, offset, size, true))
    {
        delete file;
        return false;
    }
    return true;
}

bool SubrangeStream::OpenOver(const char* path, EventStream* inner, std::uint64_t offset, std::uint64_t size,
                              bool owns)
{
    return !inner_ && inner && !inner->IsClosed() && Adopt(path, inner, offset, size, owns);
}

bool SubrangeStream::Adopt(const char* path, EventStream* inner, std::uint64_t offset, std::uint64_t size, bool owns)
{
    const std::uint32_t mode = inner->GetOpenMode();
    if (mode != OpenMode::kRead && mode != OpenMode::kReadAsync)
        return false;
    // The offset is tested first so that the subtraction cannot wrap. In a stream of 100 bytes,
    // offset 90 with size 20 is refused because 20 > 10. No member is set until all tests pass, so
    // a refusal leaves this stream closed.
    if (offset > inner->Size() || size > inner->Size() - offset || !inner->Seek(offset))
        return false;
    inner_ = inner;
    owns_ = owns;
    rangeOffset_ = offset;
    rangeLength_ = size;
    mode_ = mode;
    position_ = 0;
    size_ = size;
    closed_ = false;
    ClearPath();
    SetPath(path);
    return true;
}

bool SubrangeStream::Close()
{
    if (!inner_)
        return false;
    if (owns_)
        delete inner_;
    inner_ = nullptr;
    mode_ = 0;
    position_ = 0;
    size_ = 0;
    closed_ = true;
    if (GetPath())
    {
        // Listeners get a copy of the path, taken before ClearPath drops it.
        String path(GetPath());
        Listeners(StreamEvent::Closed).Notify(&path);
        ClearPath();
    }
    return true;
}

bool SubrangeStream::SeekRelative(std::int64_t offset)
{
    if (!inner_)
        return false;
    // Adding 1 before negating keeps the lowest 64-bit value from overflowing. At position 10,
    // offset -11 becomes 10 + 1 = 11, which is more than 10, and is refused.
    if (offset < 0 ? static_cast<std::uint64_t>(-(offset + 1)) + 1 > position_
                   : static_cast<std::uint64_t>(offset) > size_ - position_)
        return false;
    if (!inner_->SeekRelative(offset))
        return false;
    position_ += static_cast<std::uint64_t>(offset);
    return true;
}

bool SubrangeStream::Seek(std::uint64_t target)
{
    if (!inner_ || target > size_ || !inner_->Seek(rangeOffset_ + target))
        return false;
    position_ = target;
    return true;
}

bool SubrangeStream::SeekFromEnd(std::uint64_t back)
{
    return back <= size_ && Seek(size_ - back);
}

std::uint32_t SubrangeStream::Read(void* data, std::uint32_t length)
{
    if (!inner_ || !data || length == 0)
        return 0;
    // At position 95 of 100, a request for 20 bytes is cut to 5; at the end it becomes 0 and the
    // inner stream is not touched.
    length = static_cast<std::uint32_t>(std::min<std::uint64_t>(length, size_ - position_));
    if (length == 0)
        return 0;
    std::uint32_t got = inner_->Read(data, length);
    if (mode_ == OpenMode::kReadAsync)
    {
        // An asynchronous Read can return before the bytes arrive, so the inner stream is resumed
        // until the whole cut length is in or it reports an error. After an error, the position
        // moves by what did arrive.
        while (inner_->IsOk() && inner_->GetBytesTransferred() != length)
        {
            inner_->Resume(0);
            Platform::YieldThread();
        }
        got = inner_->GetBytesTransferred();
    }
    position_ += got;
    return got;
}
