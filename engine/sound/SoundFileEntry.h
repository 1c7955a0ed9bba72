#pragma once

#include "core/RefCounted.h"
#include "core/String.h"

#include <cstdint>

class Stream;

// One sound file held whole in memory, shared by every decoder that plays
// it, followed by 8 zero bytes. The decoder that creates an entry fills it
// and sets its state; the others wait for that. When the last reference goes
// a cached entry is kept for a while by the sound file cache; an entry the
// cache does not hold is deleted.
class SoundFileEntry : public RefCounted
{
public:
    enum class State : std::uint8_t
    {
        kLoading = 0,
        kFailed = 1,
        kLoaded = 2,
    };

    static constexpr std::uint32_t kTrailingZeros = 8;
    static constexpr std::uint32_t kLargestSize = 0xFFFFFFFFu - kTrailingZeros;

    // Room for size bytes, to be filled by the creator; failed without it.
    SoundFileEntry(std::uint32_t size, const String& path, std::uint64_t identifier);
    // The whole stream, read at once; failed when the stream is closed or its
    // bytes do not all arrive.
    SoundFileEntry(Stream& stream, const String& path, std::uint64_t identifier);

    // At zero, hands the entry to the sound file cache.
    std::int32_t Release() override;

    const String& GetPath() const { return path_; }
    std::uint64_t GetIdentifier() const { return identifier_; }
    std::uint32_t GetSize() const { return size_; }
    // Null only for a failed entry.
    std::uint8_t* GetData() const { return data_; }
    State GetState() const { return state_; }
    void SetState(State state) { state_ = state; }
    // Counter value of the last release (the sound clock's).
    std::uint64_t GetReleaseTime() const { return releaseTime_; }

private:
    friend class SoundFileCache;

    ~SoundFileEntry() override;
    bool Allocate(std::uint64_t size);

    String path_;
    std::uint64_t identifier_;
    std::uint32_t size_ = 0;
    std::uint8_t* data_ = nullptr;
    State state_ = State::kLoading;
    std::uint64_t releaseTime_ = 0;
};
