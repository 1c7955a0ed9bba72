#include "vfs/ResourceManager.h"

#include "vfs/AsyncFileIo.h"
#include "vfs/DataFormat.h"
#include "vfs/FileStream.h"
#include "vfs/OpenRequest.h"

#include "core/MemoryManager.h"
#include "core/Platform.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>

namespace
{
    using SharedLock = std::shared_lock<std::shared_mutex>;

    // A whole-file read is reported stuck once the I/O worker has finished
    // nothing for this long while the read waited, and given up after the
    // second limit. Both are times, not counts of waits: on a busy machine
    // the worker may reach a read only after a second, or after the long
    // transfers queued before it, and that read is slow, not stuck.
    constexpr std::chrono::milliseconds kReportStuckAfter{2000};
    constexpr std::chrono::milliseconds kGiveUpAfter{30000};
    // A longer gap between two looks at the read, as when the process was
    // stopped, counts as this much: the read had no chance to go on in it.
    constexpr std::chrono::milliseconds kLongestCountedGap{100};
    constexpr std::uint32_t kTransferPiece = 1u << 30;

    // A memory stream over a whole file that frees the file's bytes with it.
    class WholeFileStream : public MemoryStream
    {
    public:
        explicit WholeFileStream(void* bytes) : bytes_(bytes) {}
        ~WholeFileStream() override { MemoryManager::Free(bytes_); }

    private:
        void* bytes_;
    };

    // A stream opened for reading on this thread, read whole into a stream
    // that owns its bytes; null when it is empty, larger than the limit, or
    // does not read whole (a compressed entry whose checksum differs gives
    // all its bytes, but not the stored ones).
    std::unique_ptr<MemoryStream> ReadStreamWhole(Stream& stream, std::uint64_t limit)
    {
        const std::uint64_t size = stream.Size();
        if (size == 0 || size > std::min(limit, std::uint64_t{std::numeric_limits<std::uint32_t>::max()}))
            return nullptr;
        void* bytes = MemoryManager::Alloc(static_cast<std::size_t>(size));
        auto whole = std::make_unique<WholeFileStream>(bytes);
        const auto length = static_cast<std::uint32_t>(size);
        if (!bytes || stream.Read(bytes, length) != length || (stream.IsCompressed() && !stream.IsOk()) ||
            !whole->Open(bytes, size, OpenMode::kRead))
            return nullptr;
        return whole;
    }
}

bool ResourceManager::DeleteFile(const String& path)
{
    SharedLock lock(registry_);
    if (pack_.FindEntry(path))
        return false;
    // Resolved for writing: a scheme that refuses writes keeps its files.
    const ResolvedPath resolved = Resolve(path, OpenMode::kWrite);
    return resolved.provider && resolved.provider->DeleteFile(resolved.physicalPath);
}

bool ResourceManager::DeleteDirectory(const String& path, bool recursive)
{
    if (path.IsEmpty() || DirectoryExistsInPack(path))
        return false;
    // A link to a folder goes as a link: what it points to is not ours to
    // empty, and may lie outside every root.
    if (GetFileType(path) == FT_SYMBOLIC_LINK)
        return DirectoryExists(path) && DeleteFile(path);
    SharedLock lock(registry_);
    const ResolvedPath resolved = Resolve(path, OpenMode::kWrite);
    if (!resolved.provider)
        return false;
    // The provider walks the tree folder by folder: whole paths of a deep
    // tree would reach past what the system's calls take.
    return recursive ? resolved.provider->RemoveTree(resolved.physicalPath)
                     : resolved.provider->RemoveDirectory(resolved.physicalPath);
}

bool ResourceManager::GetFileInfo(const String& path, FileInfo& info)
{
    if (path.IsEmpty())
        return false;
    SharedLock lock(registry_);
    const ResolvedPath resolved = Resolve(path, OpenMode::kRead);
    return resolved.provider && resolved.provider->GetFileInfo(resolved.physicalPath, info);
}

template <typename Field>
Field ResourceManager::InfoField(const String& path, Field FileInfo::*field, Field fallback)
{
    FileInfo info;
    return GetFileInfo(path, info) ? info.*field : fallback;
}

std::uint64_t ResourceManager::GetFileInfoSize(const String& path)
{
    return InfoField(path, &FileInfo::size, std::uint64_t{0});
}

std::uint64_t ResourceManager::GetFileCreationTime(const String& path)
{
    return InfoField(path, &FileInfo::creationTime, std::uint64_t{0});
}

std::uint64_t ResourceManager::GetFileModificationTime(const String& path)
{
    return InfoField(path, &FileInfo::modificationTime, std::uint64_t{0});
}

std::uint64_t ResourceManager::GetFileAccessTime(const String& path)
{
    return InfoField(path, &FileInfo::accessTime, std::uint64_t{0});
}

std::int32_t ResourceManager::GetFileType(const String& path)
{
    return InfoField(path, &FileInfo::type, std::int32_t{FT_UNKNOWN});
}

std::uint64_t ResourceManager::GetFileSize(const String& path)
{
    {
        SharedLock lock(registry_);
        if (const PackEntry* entry = pack_.FindEntry(path))
            return entry->ReadableSize();
    }
    return GetFileInfoSize(path);
}

std::uint64_t ResourceManager::GetContentId(const String& path)
{
    {
        SharedLock lock(registry_);
        if (const PackEntry* entry = pack_.FindEntry(path))
            return entry->md5;
    }
    // Hashing the content: a stream's path or handle says nothing of it.
    return ComputeFileId(path);
}

bool ResourceManager::GetFreeSpace(const String& path, FreeSpace& space)
{
    SharedLock lock(registry_);
    const ResolvedPath resolved = Resolve(path, OpenMode::kRead);
    return resolved.provider && resolved.provider->GetFreeSpace(resolved.physicalPath, space);
}

bool ResourceManager::CopyPhysicalPath(const String& path, char* buffer, std::size_t capacity) const
{
    if (!buffer)
        return false;
    SharedLock lock(registry_);
    const ResolvedPath resolved = Resolve(path, OpenMode::kRead);
    const std::size_t length = resolved.physicalPath.Length();
    if (!resolved.provider || length + 1 > capacity)
        return false;
    std::memset(buffer, 0, length + 1);
    std::memcpy(buffer, resolved.physicalPath.CStr(), length);
    return true;
}

bool ResourceManager::WriteFile(const String& path, const void* data, std::uint64_t size)
{
    if (path.IsEmpty() || !data || size == 0)
        return false;
    std::unique_ptr<Stream> stream;
    std::int32_t format = PT_NOTNEEDED;
    if (!Open(path, OpenMode::kWrite, stream, format))
        return false;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::uint64_t done = 0;
    while (done < size)
    {
        const auto piece = static_cast<std::uint32_t>(std::min<std::uint64_t>(size - done, kTransferPiece));
        const std::uint32_t written = stream->Write(bytes + done, piece);
        if (written == 0)
            break;
        done += written;
    }
    return stream->Close() && done == size;
}

std::unique_ptr<MemoryStream> ResourceManager::ReadWholeFile(const String& path)
{
    if (!FileExists(path, false))
        return nullptr;
    const std::uint64_t size = GetFileSize(path);
    if (size == 0 || size > std::numeric_limits<std::uint32_t>::max())
        return nullptr;
    std::unique_ptr<Stream> stream;
    std::int32_t format = PT_NOTNEEDED;
    if (!Open(path, OpenMode::kReadAsync, stream, format))
        return nullptr;
    void* bytes = MemoryManager::Alloc(static_cast<std::size_t>(size));
    auto whole = std::make_unique<WholeFileStream>(bytes);
    if (!bytes || !whole)
    {
        MemoryManager::Free(bytes);
        return nullptr;
    }
    const auto length = static_cast<std::uint32_t>(size);
    const std::uint32_t got = stream->Read(bytes, length);
    bool complete = got == length;
    if (!complete && stream->GetOpenMode() == OpenMode::kReadAsync && !stream->IsCompressed())
        complete = WaitForTransfer(path, *stream, length);
    // A compressed entry whose checksum differs gave all its bytes, but
    // not the stored ones.
    if (stream->IsCompressed() && !stream->IsOk())
        complete = false;
    stream.reset();
    if (!complete || !whole->Open(bytes, size, OpenMode::kRead))
        return nullptr;
    return whole;
}

std::unique_ptr<Stream> ResourceManager::OpenBeneathPacks(const String& path, std::uint32_t mode)
{
    if (!IsReadMode(mode))
        return nullptr;
    std::unique_ptr<Stream> stream;
    {
        SharedLock lock(registry_);
        const ResolvedPath resolved = Resolve(path, mode);
        if (!resolved.provider || !resolved.provider->IsFile(resolved.physicalPath))
            return nullptr;
        OpenRequest request;
        request.path = resolved.physicalPath;
        stream = resolved.provider->OpenStream(request, mode);
    }
    if (stream && fileStats_.IsEnabled())
        fileStats_.Record(path, mode);
    return stream;
}

std::unique_ptr<MemoryStream> ResourceManager::ReadWholeFileBeneathPacks(const String& path)
{
    std::unique_ptr<Stream> stream;
    {
        SharedLock lock(registry_);
        const ResolvedPath resolved = Resolve(path, OpenMode::kRead);
        if (!resolved.provider || !resolved.provider->IsFile(resolved.physicalPath))
            return nullptr;
        OpenRequest request;
        request.path = resolved.physicalPath;
        stream = resolved.provider->OpenStream(request, OpenMode::kRead);
    }
    return stream ? ReadStreamWhole(*stream, readFileLimit_.load()) : nullptr;
}

std::unique_ptr<MemoryStream> ResourceManager::ReadWholeFileNow(const String& path)
{
    std::unique_ptr<Stream> stream;
    std::int32_t format = PT_NOTNEEDED;
    if (!Open(path, OpenMode::kRead, stream, format))
        return nullptr;
    return ReadStreamWhole(*stream, readFileLimit_.load());
}

bool ResourceManager::WaitForTransfer(const String& path, Stream& stream, std::uint32_t length)
{
    using Clock = std::chrono::steady_clock;
    auto lastLook = Clock::now();
    Clock::duration waited{};
    Clock::duration stalled{};
    std::uint64_t finished = AsyncFileIo::FinishedTransfers();
    bool reported = false;
    const auto report = [&] {
        std::fprintf(stderr, "DeadLock while reading async file [%s] -> [Size:%u Transfered:%u Err:%d]\n", path.CStr(),
                     length, stream.GetBytesTransferred(), stream.IsOk() ? 1 : 0);
        reported = true;
    };
    // Drives the file system itself, so that the read completes also when
    // no main loop runs.
    while (stream.IsOk() && stream.GetBytesTransferred() != length)
    {
        const auto now = Clock::now();
        const Clock::duration step = std::min<Clock::duration>(now - lastLook, kLongestCountedGap);
        lastLook = now;
        waited += step;
        const std::uint64_t finishedNow = AsyncFileIo::FinishedTransfers();
        stalled = finishedNow == finished ? stalled + step : Clock::duration{};
        finished = finishedNow;
        if (waited >= kGiveUpAfter)
        {
            if (!reported)
                report();
            return false;
        }
        if (!reported && stalled >= kReportStuckAfter)
            report();
        AdvanceAsyncFileIo(0.0f);
        PurgeArchives();
        if (watcher_)
            watcher_->Update(CT_ALL);
        Platform::Sleep(1);
    }
    return stream.IsOk() && stream.GetBytesTransferred() == length;
}

bool ResourceManager::DirectoryExistsInPack(const String& path) const
{
    SharedLock lock(registry_);
    return pack_.HasFolder(path);
}
