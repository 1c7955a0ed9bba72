#pragma once

#include "sound/PendingRead.h"

#include <cstdint>

class Stream;

// The input of an MP3 file that plays from disk: chunks of 64 KB read
// asynchronously into two blocks in turn, the next one in flight while the
// decoder takes the other. The owner closes the stream before this goes,
// so that no read still writes into a block.
class Mp3InputChunks
{
public:
    static constexpr std::uint32_t kChunkSize = 65536;

    Mp3InputChunks() = default;
    ~Mp3InputChunks();
    Mp3InputChunks(const Mp3InputChunks&) = delete;
    Mp3InputChunks& operator=(const Mp3InputChunks&) = delete;

    bool Allocate();
    // Starts reading the chunk at offset; a read in flight is replaced.
    // False when the read cannot start or the offset is at the end.
    bool Restart(Stream& stream, std::uint64_t offset);
    // Whether the chunk in flight is still on its way.
    bool IsArriving(Stream& stream) { return reading_.Poll(stream) == PendingRead::Progress::kRunning; }
    // Waits for the chunk in flight and starts reading the following one
    // into the other block. The chunk stays valid until the next Take; null
    // at the end of the file and for a chunk that did not arrive whole.
    const std::uint8_t* Take(Stream& stream, std::uint32_t& length);

private:
    void StartNext(Stream& stream, std::uint64_t offset);

    std::uint8_t* blocks_[2] = {nullptr, nullptr};
    int filling_ = 0;
    PendingRead reading_;
};
