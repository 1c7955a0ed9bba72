#pragma once

#include "core/CriticalSection.h"
#include "core/String.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <vector>

class DataReader;
class DataWriter;

// How often each file was opened, while enabled: the list of files read
// (in the order of their first read) and a count per path. Any thread that
// opens files records here.
class FileStats
{
public:
    FileStats();
    ~FileStats();
    FileStats(const FileStats&) = delete;
    FileStats& operator=(const FileStats&) = delete;

    void Enable(bool enabled) { enabled_.store(enabled, std::memory_order_release); }
    bool IsEnabled() const { return enabled_.load(std::memory_order_acquire); }
    // Counts one open; ".log" files are not counted, and only reads put a
    // path in the list.
    void Record(const String& path, std::uint32_t mode);
    bool HasPaths();
    std::uint32_t GetCount(const String& path);
    // The "VFSL" document: header, then "Files" with one "File" per listed
    // path. Result of the writer's close.
    bool Write(DataWriter& writer);
    // Adds the "File" elements of a statistics document.
    void Load(DataReader& reader);

private:
    std::atomic<bool> enabled_{false};
    std::vector<String> paths_;
    std::map<std::uint64_t, std::uint32_t> counts_;
    CriticalSection lock_;
};
