/*
 * Moves bytes at explicit offsets through a descriptor that another thread may close, without
 * using the descriptor's own file position.
 */
#include "vfs/FileHandle.h"

#include <cerrno>
#include <unistd.h>

void FileHandle::Close()
{
    // The exchange gives the old number to one caller only, so a second Close finds -1 and does
    // nothing.
    const int old = fd.exchange(-1, std::memory_order_acq_rel);
    if (old >= 0)
        close(old);
}

std::uint32_t FileHandle::TransferAt(void* data, std::uint32_t length, std::uint64_t offset, bool write,
                                     bool& failed) const
{
    auto* bytes = static_cast<char*>(data);
    const int descriptor = fd.load(std::memory_order_acquire);
    std::uint32_t moved = 0;
    failed = false;
    while (moved < length)
    {
        // If 1000 of 4096 bytes at offset 100 moved, the next call asks for 3096 at 1100.
        const auto at = static_cast<off_t>(offset + moved);
        const ssize_t result = write ? pwrite(descriptor, bytes + moved, length - moved, at)
                                     : pread(descriptor, bytes + moved, length - moved, at);
        if (result < 0 && errno == EINTR)
            continue;
        // Zero, as at the end of a file, stops the loop without counting as an error.
        failed = result < 0;
        if (result <= 0)
            break;
        moved += static_cast<std::uint32_t>(result);
    }
    return moved;
}
