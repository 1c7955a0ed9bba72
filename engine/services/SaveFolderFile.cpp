/*
 * Turns virtual paths into operations on whole files. Write finds the physical path and streams
 * into a temporary file that takes the target's place on Close, Read fills a buffer it allocates,
 * and KeepAside renames a file on the disk. The three share no state of their own, and each tells
 * failure through its return value.
 */
#include "services/SaveFolderFile.h"

#include "vfs/DataFormat.h"
#include "vfs/FileStream.h"
#include "vfs/ResourceManager.h"

#include "core/MemoryManager.h"
#include "core/OpenMode.h"
#include "platform/FileMoveAside.h"

#include <cstdio>
#include <limits>
#include <memory>

bool SaveFolderFile::Write(const String& path, const void* data, std::uint32_t size)
{
    ResourceManager& resources = GetResourceManager();
    const String physical = resources.GetProviderRootOf(path);
    if (physical.IsEmpty() || !resources.CreateDirectories(path))
        return false;
    FileStream stream;
    stream.SetReplaceOnClose(true);
    if (!stream.Open(physical.CStr(), OpenMode::kWrite, 0, 0))
        return false;
    // With size 0 nothing is passed to the stream, so data may be null then; the write counts as
    // complete.
    const bool written = size == 0 || stream.Write(data, size) == size;
    // Close renames the temporary file into place; after a short write that
    // would replace a good file with a broken one.
    if (!written)
        stream.SetReplaceOnClose(false);
    const bool closed = stream.Close();
    // A save that did not take the file's place leaves nothing behind.
    if (!written || !closed)
        std::remove(FileStream::ReplacementPath(physical).CStr());
    return written && closed;
}

bool SaveFolderFile::Read(const String& path, void*& data, std::uint32_t& size)
{
    // Cleared first, so that each early return below leaves null and 0 behind.
    data = nullptr;
    size = 0;
    std::unique_ptr<Stream> stream;
    std::int32_t format = PT_NOTNEEDED;
    if (!GetResourceManager().Open(path, OpenMode::kRead, stream, format) || stream == nullptr)
        return false;
    const std::uint64_t length = stream->Size();
    // An empty file counts as unreadable. The upper limit, 2147483647 bytes, also keeps the cast
    // to 32 bits below from losing anything.
    if (length == 0 || length > std::numeric_limits<std::int32_t>::max())
        return false;
    const auto count = static_cast<std::uint32_t>(length);
    void* buffer = MemoryManager::Alloc(count);
    if (buffer == nullptr)
        return false;
    if (stream->Read(buffer, count) != count)
    {
        MemoryManager::Free(buffer);
        return false;
    }
    // Set only after the full read; from here on the buffer belongs to the caller.
    data = buffer;
    size = count;
    return true;
}

std::string SaveFolderFile::KeepAside(const String& path, std::string& why)
{
    const String physical = GetResourceManager().GetProviderRootOf(path);
    if (physical.IsEmpty())
    {
        why = "it lies in no folder of the game's";
        return {};
    }
    return FileMoveAside::Move(physical.CStr(), ".damaged", why);
}
