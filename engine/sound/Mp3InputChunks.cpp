/*
 * Keeps one chunk of the file in the decoder's hands while the next one loads. Allocate must
 * succeed before Restart, since the reads write straight into the blocks. After that each Take
 * hands out the block named by filling_ and starts the read behind it.
 */
#include "sound/Mp3InputChunks.h"

#include "core/MemoryManager.h"
#include "core/Stream.h"

#include <algorithm>

Mp3InputChunks::~Mp3InputChunks()
{
    MemoryManager::Free(blocks_[0]);
    MemoryManager::Free(blocks_[1]);
}

bool Mp3InputChunks::Allocate()
{
    for (std::uint8_t*& block : blocks_)
    {
        if (!block)
            block = static_cast<std::uint8_t*>(MemoryManager::Alloc(kChunkSize));
    }
    return blocks_[0] && blocks_[1];
}

bool Mp3InputChunks::Restart(Stream& stream, std::uint64_t offset)
{
    StartNext(stream, offset);
    return reading_.GetProgress() == PendingRead::Progress::kRunning ||
           reading_.GetProgress() == PendingRead::Progress::kDone;
}

void Mp3InputChunks::StartNext(Stream& stream, std::uint64_t offset)
{
    reading_.Reset();
    if (offset >= stream.Size())
        return;
    // A file of 150000 bytes comes as chunks of 65536, 65536 and 18928 bytes.
    const auto length = static_cast<std::uint32_t>(std::min<std::uint64_t>(kChunkSize, stream.Size() - offset));
    reading_.Start(stream, offset, blocks_[filling_], length);
}

const std::uint8_t* Mp3InputChunks::Take(Stream& stream, std::uint32_t& length)
{
    length = 0;
    if (reading_.GetProgress() == PendingRead::Progress::kIdle || reading_.Wait(stream, 0) != PendingRead::Progress::kDone)
    {
        reading_.Reset();
        return nullptr;
    }
    const std::uint8_t* chunk = blocks_[filling_];
    length = reading_.GetLength();
    // Flipped before StartNext, so that the new read does not overwrite the chunk being returned.
    filling_ ^= 1;
    StartNext(stream, reading_.GetPosition() + length);
    return chunk;
}
