#pragma once

#include "core/EventListener.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class EventStream;

// Pack archives read whole into memory, keyed by HashName64 of their
// physical path. Entry streams over a preloaded archive hold a reference to
// its record; a released record keeps its bytes until the last of those
// streams closed and a purge runs. Used from the main thread (preload,
// release, purge) and from loader threads (opening and closing streams).
class ArchiveCache
{
public:
    ArchiveCache() = default;
    ~ArchiveCache();
    ArchiveCache(const ArchiveCache&) = delete;
    ArchiveCache& operator=(const ArchiveCache&) = delete;

    // Takes the engine-heap buffer. A record already under the key is
    // released; its bytes stay while streams still read them.
    void Store(std::uint64_t key, void* buffer, std::uint32_t size);
    bool IsPreloaded(std::uint64_t key) const;
    // False when the key has no live record.
    bool Release(std::uint64_t key);
    // Opens a stream over the live record's bytes and ties the record to
    // the stream's closing; null when there is no live record.
    std::unique_ptr<EventStream> OpenRange(std::uint64_t key, const char* path, std::uint32_t mode,
                                           std::uint64_t offset, std::uint64_t size);
    // Frees every released record that no stream reads any more.
    void Purge();
    std::size_t RecordCount() const;

private:
    // Listens to the closing of the streams over its bytes.
    struct Record : EventListener
    {
        Record(void* bytes, std::uint32_t length) : buffer(bytes), size(length) {}
        ~Record() override;
        void OnEvent(void*) override { references.fetch_sub(1, std::memory_order_acq_rel); }

        void* buffer;
        std::uint32_t size;
        std::atomic<std::int32_t> released{0};
        std::atomic<std::int32_t> references{0};
    };

    bool IsUnused(const Record& record) const;

    mutable std::mutex lock_;
    std::map<std::uint64_t, std::unique_ptr<Record>> records_;
    // Released records replaced under their key while streams still read them.
    std::vector<std::unique_ptr<Record>> retired_;
};
