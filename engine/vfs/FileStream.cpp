#include "vfs/FileStream.h"

#include "vfs/FileTable.h"

#include "core/Platform.h"
#include "platform/DurableReplace.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    constexpr mode_t kNewFilePermissions = 0644;

    bool IsKnownMode(std::uint32_t mode)
    {
        return mode == OpenMode::kRead || mode == OpenMode::kWrite || mode == OpenMode::kReadAsync ||
               mode == OpenMode::kWriteAsync;
    }

    // An asynchronous stream is also advanced by AdvanceAsyncFileIo, on
    // whichever thread drives the file system, while its owner polls it on
    // another: its operations hold the table lock that AdvanceAsyncFileIo
    // holds. Synchronous streams may wait for a slot and take it only inside.
    class AsyncStreamLock
    {
    public:
        explicit AsyncStreamLock(bool async) : lock_(async ? &FileTable::Get().Lock() : nullptr)
        {
            if (lock_)
                lock_->Enter();
        }
        ~AsyncStreamLock()
        {
            if (lock_)
                lock_->Leave();
        }
        AsyncStreamLock(const AsyncStreamLock&) = delete;
        AsyncStreamLock& operator=(const AsyncStreamLock&) = delete;

    private:
        CriticalSection* lock_;
    };
}

String FileStream::ReplacementPath(const String& path)
{
    String replacement(path);
    replacement.Append(kReplacementSuffix, static_cast<std::uint32_t>(std::strlen(kReplacementSuffix)));
    return replacement;
}

FileStream::~FileStream()
{
    Close();
    ClearRequest();
}

bool FileStream::Open(const char* path, std::uint32_t mode, std::uint64_t, std::uint64_t)
{
    const AsyncStreamLock streamLock((mode & AM_ASYNC) != 0);
    if (!path || !*path || !closed_)
        return false;
    FileTable& table = FileTable::Get();
    mode_ = mode;
    path_.AssignCString(path);
    SetPath(path);
    {
        CriticalSectionGuard guard(table.Lock());
        if (registered_)
        {
            table.Unregister(this);
            registered_ = false;
            ClearRequest();
        }
        if (mode == OpenMode::kReadAsync || mode == OpenMode::kWriteAsync)
        {
            requestPath_ = path_;
            asyncMode_ = mode;
            table.Register(this);
            registered_ = true;
        }
        SharedFileHandle* shared = mode == OpenMode::kReadAsync ? table.FindShared(path_) : nullptr;
        if (shared)
        {
            ++shared->userCount;
            handle_ = shared->handle;
            slot_ = shared->slot;
            size_ = shared->size;
            position_ = 0;
            closed_ = false;
            return true;
        }
    }

    handle_.reset();
    openedBefore_ = false;
    const bool acquired = AcquireSlot();
    bool opened = false;
    {
        CriticalSectionGuard guard(table.Lock());
        if (acquired && IsKnownMode(mode))
            OpenHandle();
        // Judged while the slot is ours: once it is released, another stream
        // may take it and close the descriptor, which the next transfer then
        // opens again.
        opened = HandleValid();
        if (registered_ && !opened)
        {
            table.Unregister(this);
            registered_ = false;
            ClearRequest();
        }
        ReleaseSlot();
    }
    if (!opened)
        return false;
    position_ = 0;
    closed_ = false;
    return true;
}

bool FileStream::AcquireSlot()
{
    for (;;)
    {
        {
            CriticalSectionGuard guard(FileTable::Get().Lock());
            if (TryAcquireSlot())
                return true;
        }
        if (IsAsync())
            return false;
        // Another stream holds every slot only for the length of one transfer.
        Platform::Sleep(1);
    }
}

bool FileStream::TryAcquireSlot()
{
    if (slot_)
    {
        const bool mine = handle_ && slot_->handle == handle_;
        if (!IsAsync())
        {
            if (slot_->Claim(this))
            {
                if (mine)
                    return true;
                slot_->Release(this);
            }
            else if (mine)
            {
                // Another stream is taking the slot and closes the descriptor
                // it holds: ours is gone and reopens in the next slot, which
                // must never hold it a second time.
                handle_.reset();
            }
        }
        else if (mine)
        {
            slot_->owner.store(this, std::memory_order_release);
        }
    }
    FileSlot* found = FindSlot();
    if (!found)
        return false;
    slot_ = found;
    return true;
}

FileSlot* FileStream::FindSlot()
{
    FileSlot* preferred = nullptr;
    FileSlot* fallback = nullptr;
    auto releaseOthers = [&](FileSlot* kept) {
        if (preferred && preferred != kept)
            preferred->Release(this);
        if (fallback && fallback != kept)
            fallback->Release(this);
    };
    for (FileSlot& slot : FileTable::Get().Slots(IsAsync()))
    {
        const bool mine = handle_ && slot.handle == handle_;
        if (mine && IsAsync())
        {
            releaseOthers(&slot);
            slot.owner.store(this, std::memory_order_release);
            return &slot;
        }
        if (!slot.Claim(this))
            continue;
        if (mine)
        {
            releaseOthers(&slot);
            return &slot;
        }
        if (!slot.IsCached() && !preferred)
            preferred = &slot;
        else if (slot.IsCached() && !fallback)
            fallback = &slot;
        else if (&slot != preferred && &slot != fallback)
            slot.Release(this);
    }
    if (preferred)
    {
        releaseOthers(preferred);
        return preferred;
    }
    return fallback;
}

void FileStream::ReleaseSlot()
{
    if (slot_)
        slot_->Release(this);
}

void FileStream::OpenHandle()
{
    if (!slot_ || (HandleValid() && slot_->handle == handle_))
        return;
    FileTable& table = FileTable::Get();
    CriticalSectionGuard guard(table.Lock());
    FileSlot& slot = *slot_;
    if (slot.handle && slot.handle != handle_ && slot.handle->IsOpen())
    {
        if (slot.mode == OpenMode::kReadAsync)
        {
            // Shared descriptors close when their last user lets go, never
            // under a transfer that another reader still has in flight.
            SharedFileHandle* shared = table.FindShared(slot.handle.get());
            if (shared && --shared->userCount == 0)
                table.RemoveShared(shared);
        }
        else
        {
            slot.handle->Close();
        }
    }
    if (!HandleValid() && !path_.IsEmpty())
    {
        const int fd = OpenDescriptor();
        handle_ = fd >= 0 ? std::make_shared<FileHandle>(fd) : nullptr;
        if (handle_ && mode_ == OpenMode::kReadAsync)
            table.AddShared({path_, handle_, slot_, 1, size_});
    }
    slot.handle = handle_;
    slot.mode = mode_;
}

int FileStream::OpenDescriptor()
{
    if (mode_ == OpenMode::kRead || mode_ == OpenMode::kReadAsync)
    {
        const int fd = open(path_.CStr(), O_RDONLY | O_CLOEXEC);
        struct stat info{};
        if (fd < 0 || fstat(fd, &info) != 0)
        {
            if (fd >= 0)
                close(fd);
            return -1;
        }
        posix_fadvise(fd, 0, 0, POSIX_FADV_RANDOM);
        size_ = static_cast<std::uint64_t>(info.st_size);
        return fd;
    }
    const String target = replaceOnClose_ ? ReplacementPath(path_) : path_;
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (openedBefore_ ? 0 : O_TRUNC);
    const int fd = open(target.CStr(), flags, kNewFilePermissions);
    if (fd < 0)
        return -1;
    posix_fadvise(fd, 0, 0, POSIX_FADV_RANDOM);
    if (!openedBefore_)
        size_ = 0;
    openedBefore_ = true;
    return fd;
}

bool FileStream::Close()
{
    std::optional<PendingReplacement> replacement;
    {
        FileTable& table = FileTable::Get();
        CriticalSectionGuard guard(table.Lock());
        if (closed_)
            return false;
        if (registered_)
        {
            table.Unregister(this);
            registered_ = false;
        }
        ClearRequest();
        if (mode_ == OpenMode::kReadAsync && handle_)
        {
            SharedFileHandle* shared = table.FindShared(handle_.get());
            if (shared && --shared->userCount > 0)
            {
                // Others still read through the descriptor: only let go of it.
                ReleaseSlot();
                handle_.reset();
                slot_ = nullptr;
                mode_ = 0;
                closed_ = true;
                return true;
            }
            if (shared)
                table.RemoveShared(shared);
        }
        if (replaceOnClose_ && IsWriteMode())
            replacement = PendingReplacement{handle_, ReplacementPath(path_), path_};
        else if (handle_ && mode_ != OpenMode::kReadAsync)
        {
            // A shared read descriptor closes with its last reference.
            handle_->Close();
        }
        if (!abandonedReplacement_.IsEmpty())
        {
            std::remove(abandonedReplacement_.CStr());
            abandonedReplacement_ = String();
        }
        // Out of the slot, the descriptor is no other stream's to close.
        if (slot_ && slot_->handle == handle_)
        {
            slot_->handle.reset();
            slot_->mode = 0;
        }
        // Only our own claim: a stream may be taking the slot right now.
        ReleaseSlot();
        handle_.reset();
        slot_ = nullptr;
        openedBefore_ = false;
        closed_ = true;
        // An asynchronous reader keeps its path for a reopening through Resume.
        if (mode_ != OpenMode::kReadAsync)
            ClearPath();
    }
    // The flushes take as long as the disk needs, seconds on a busy one: the
    // table lock, which every frame takes to advance the asynchronous reads,
    // is not held meanwhile.
    return !replacement || replacement->Finish();
}

void FileStream::Abandon()
{
    if (closed_ || !replaceOnClose_ || !IsWriteMode())
        return;
    replaceOnClose_ = false;
    abandonedReplacement_ = ReplacementPath(path_);
}

bool FileStream::PendingReplacement::Finish() const
{
    // The new bytes must be on disk before they replace the old file. A
    // descriptor another stream took (and closed) is opened again by name.
    const bool held = handle && handle->IsOpen();
    const int fd = held ? handle->fd.load() : open(file.CStr(), O_WRONLY | O_CLOEXEC);
    const bool ok = fd >= 0 && fsync(fd) == 0;
    if (held)
        handle->Close();
    else if (fd >= 0)
        close(fd);
    return ok && DurableReplace::Rename(file.CStr(), target.CStr());
}

void FileStream::ClearRequest()
{
    if (io_)
    {
        AsyncFileIo::Cancel(io_);
        io_.reset();
    }
    requestPath_.Clear();
    asyncMode_ = 0;
    readPending_ = false;
    writePending_ = false;
    buffer_ = nullptr;
    length_ = 0;
    requestPosition_ = 0;
    completed_ = false;
    notified_ = false;
}

bool FileStream::SeekRelative(std::int64_t offset)
{
    const AsyncStreamLock streamLock(IsAsync());
    if (closed_)
        return false;
    if (offset < 0 && static_cast<std::uint64_t>(-(offset + 1)) + 1 > position_)
        return false;
    const std::uint64_t target = position_ + static_cast<std::uint64_t>(offset);
    // Reading, the next byte must exist.
    if (IsReadMode() && target >= size_)
        return false;
    return MoveTo(target);
}

bool FileStream::Seek(std::uint64_t target)
{
    const AsyncStreamLock streamLock(IsAsync());
    if (closed_ || (IsReadMode() && target > size_))
        return false;
    return MoveTo(target);
}

bool FileStream::SeekFromEnd(std::uint64_t back)
{
    const AsyncStreamLock streamLock(IsAsync());
    if (closed_ || back > size_)
        return false;
    return MoveTo(size_ - back);
}

bool FileStream::MoveTo(std::uint64_t target)
{
    // Transfers carry their own file offset, so no descriptor is needed here.
    position_ = target;
    size_ = std::max(size_, target);
    return true;
}

std::uint32_t FileStream::Read(void* data, std::uint32_t length)
{
    return Transfer(data, length, false);
}

std::uint32_t FileStream::Write(const void* data, std::uint32_t length)
{
    return Transfer(const_cast<void*>(data), length, true);
}

std::uint32_t FileStream::Transfer(void* data, std::uint32_t length, bool write)
{
    const AsyncStreamLock streamLock(IsAsync());
    if (closed_ || !AcquireSlot())
        return 0;
    OpenHandle();
    if (registered_)
    {
        if (io_)
            AsyncFileIo::Cancel(io_);
        io_.reset();
        readPending_ = !write;
        writePending_ = write;
        buffer_ = data;
        length_ = length;
        requestPosition_ = position_;
        completed_ = false;
        notified_ = false;
    }
    if (!data || length == 0 || !HandleValid())
    {
        ReleaseSlot();
        return 0;
    }
    if (IsAsync())
    {
        // The slot stays ours until the completion is seen.
        io_ = std::make_shared<AsyncFileRequest>();
        io_->handle = handle_;
        io_->write = write;
        io_->buffer = data;
        io_->length = length;
        io_->offset = position_;
        AsyncFileIo::Submit(io_);
        return 0;
    }
    bool failed = false;
    const std::uint32_t moved = handle_->TransferAt(data, length, position_, write, failed);
    position_ += moved;
    if (write)
        size_ = std::max(size_, position_);
    ReleaseSlot();
    return moved;
}

bool FileStream::IsOk()
{
    const AsyncStreamLock streamLock(IsAsync());
    if (completed_)
        return true;
    // A synchronous stream has no transfer to wait for, and must not keep
    // its slot claimed after answering.
    if (!IsAsync())
        return !closed_;
    if (!AcquireSlot())
        return false;
    OpenHandle();
    if (registered_ && !HandleValid())
        return true;
    return HandleValid() && !(io_ && io_->failed.load(std::memory_order_acquire));
}

std::uint32_t FileStream::GetBytesTransferred()
{
    const AsyncStreamLock streamLock(IsAsync());
    if (completed_)
        return length_;
    if (!IsAsync() || !AcquireSlot())
        return 0;
    OpenHandle();
    if (!HandleValid() || !io_)
        return 0;
    const std::uint32_t count = io_->bytes.load(std::memory_order_acquire);
    if (count == length_)
    {
        position_ += count;
        if (writePending_)
            size_ = std::max(size_, position_);
        completed_ = true;
    }
    return count;
}

int FileStream::CheckCompletion(float)
{
    if (length_ == 0 || notified_ || !registered_ || !HandleValid() || !IsOk() || GetBytesTransferred() != length_)
        return 0;
    ReleaseSlot();
    // Marked first: a handler may issue the next request at once.
    notified_ = true;
    Listeners(readPending_ ? StreamEvent::ReadCompleted : StreamEvent::WriteCompleted).Notify(nullptr);
    return 0;
}

int FileStream::Resume(float)
{
    if (notified_ || completed_ || !registered_ || HandleValid())
        return 0;
    void* buffer = buffer_;
    const std::uint32_t length = length_;
    const bool read = readPending_;
    const bool write = writePending_;
    if (closed_)
    {
        const String path = requestPath_;
        if (!Open(path.CStr(), asyncMode_, 0, 0))
            return 0;
    }
    if (read)
        Read(buffer, length);
    else if (write)
        Write(buffer, length);
    return 0;
}

void AdvanceAsyncFileIo(float dt)
{
    FileTable& table = FileTable::Get();
    CriticalSectionGuard guard(table.Lock());
    const std::vector<FileStream*> streams = table.Pending();
    // A handler may close or destroy other streams of the copy.
    auto stillRegistered = [&](FileStream* stream) {
        const std::vector<FileStream*>& pending = table.Pending();
        return std::find(pending.begin(), pending.end(), stream) != pending.end();
    };
    for (FileStream* stream : streams)
    {
        if (stillRegistered(stream))
            stream->CheckCompletion(dt);
    }
    for (FileStream* stream : streams)
    {
        if (stillRegistered(stream))
            stream->Resume(dt);
    }
}
