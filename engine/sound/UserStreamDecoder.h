#pragma once

#include "sound/SoundDecoder.h"

#include "core/CriticalSection.h"

#include <cstdint>
#include <vector>

// PCM that another thread pushes in (a video's sound track): written
// blocks wait in a queue until the sound thread reads them, and their
// chunks are kept for later writes instead of being freed. Write and Read
// take the decoder's lock.
class UserStreamDecoder : public SoundDecoder
{
public:
    // At most this much sound waits in the queue.
    static constexpr std::uint32_t kQueuedSeconds = 2;

    // The format code gives the channels and bits (1-12); any other code
    // leaves the decoder without a frame size, and so not open.
    UserStreamDecoder(std::uint32_t formatCode, std::uint32_t sampleRate);
    ~UserStreamDecoder() override;

    // False for bytes that are not whole frames, and for bytes beyond the
    // queue's limit.
    bool Write(const void* data, std::uint32_t bytes) override;
    // Frames from the queue in the order written; the position and loop are
    // the writer's business. 0 when nothing waits.
    std::int32_t Read(std::uint32_t firstFrame, void* buffer, std::uint32_t frames, bool loop) override;
    bool IsOpen() const override { return GetFrameSize() != 0; }
    bool Prepare() override { return true; }

private:
    struct Chunk
    {
        std::uint8_t* data = nullptr;
        std::uint32_t capacity = 0;
        std::uint32_t used = 0;
        std::uint32_t readOffset = 0;
    };
    static constexpr std::uint32_t kMinimumChunk = 1024;

    Chunk* TakeFreeChunk();

    std::vector<Chunk*> filled_;
    std::vector<Chunk*> free_;
    std::uint64_t queuedBytes_ = 0;
    std::uint64_t queueLimit_ = 0;
    bool overflowReported_ = false;
    CriticalSection lock_;
};
