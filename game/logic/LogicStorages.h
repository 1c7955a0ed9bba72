#pragma once

#include "core/String.h"

#include <cstdint>
#include <optional>
#include <vector>

class LogicStreamReader;
class LogicStreamWriter;
class Stream;

// One numbered mission counter.
struct LogicStorage
{
    float floatValue = 0.0f;
    std::int32_t intValue = 0;
    // Only storages read from a stream carry a name.
    std::optional<String> name;
    std::int32_t id = 0;
};

// The mission's storages. Look-ups take the first storage with the ID, and
// reading one that does not exist creates it.
class LogicStorages
{
public:
    // The storage block's bytes per storage without its name.
    static constexpr std::uint32_t kRecordBytes = 16;

    static LogicStorages& Instance();

    // Nothing when a storage with that ID exists; null is no name.
    void Add(std::int32_t id, std::int32_t intValue, float floatValue, const char* name);
    // The index of the first storage with that ID, made as 0/0/no name
    // when there is none.
    std::size_t FindOrAdd(std::int32_t id);
    LogicStorage& At(std::size_t index) { return storages_[index]; }
    void Clear() { storages_.clear(); }

    const std::vector<LogicStorage>& GetStorages() const { return storages_; }
    void Replace(std::vector<LogicStorage> storages) { storages_ = std::move(storages); }

    void Write(Stream& stream) const;
    // Replaces the storages with the block's; false, with the storages as
    // they were, when the block is cut short.
    bool Read(Stream& stream);
    void WriteBlock(LogicStreamWriter& writer) const;
    // The block's storages, in stream order; check the reader afterwards.
    static std::vector<LogicStorage> ReadBlock(LogicStreamReader& reader);

private:
    std::vector<LogicStorage> storages_;
};
