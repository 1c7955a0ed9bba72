#pragma once

#include "core/String.h"

#include <cstdint>
#include <map>
#include <vector>

// Keeps one stable copy of each text, keyed by HashName64, for the life of
// the process. Takes no lock: only the main thread interns.
class StringTable
{
public:
    // The table's copy of the text (null counts as ""); the pointer stays
    // valid until the table is destroyed. Null only when memory runs out.
    const char* Intern(const char* text);
    // Bytes stored, each text counted with its NUL.
    std::uint32_t GetTotalBytes() const { return totalBytes_; }

private:
    const char* Store(String& slot, const char* text);

    std::map<std::uint64_t, String> texts_;
    // Texts whose key an earlier, different text already holds.
    std::vector<String> collisions_;
    std::uint32_t totalBytes_ = 0;
};

// The process-wide table, created on first use.
StringTable& GetStringTable();
