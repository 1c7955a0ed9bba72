#pragma once

#include "core/String.h"

#include <cstddef>
#include <cstdint>

// One file of a pack: where its bytes lie (an archive and a byte range, or
// another entry) and what they hold. Allocated from a pool of its own, since
// an installation holds tens of thousands of them.
struct PackEntry
{
    static constexpr std::uint64_t kNoOffset = ~std::uint64_t{0};

    std::uint64_t size = 0;         // bytes stored in the archive
    std::uint64_t originalSize = 0; // bytes after decompression
    std::uint64_t md5 = 0;
    std::uint64_t offset = kNoOffset;
    bool isVirtual = false;         // source names another entry
    std::int32_t type = 0;          // data-format code; 0 when not stored
    String alias;                   // normalised virtual path
    std::uint64_t aliasKey = 0;
    std::uint64_t folderKey = 0;
    String source;                  // "pack://" + archive path, or another alias
    std::uint32_t priority = 0;
    std::int32_t compression = 0;   // 0 stored, 1 zlib
    bool randomAccess = true;       // the compressed data carries a seek table
    std::uint32_t seekTableSize = 0;

    // Stores the alias, normalised, and both of its keys.
    void SetAlias(const String& text);
    // The key of the entry a path names. Aliases are kept normalised, as the
    // file systems the data was made on ignore letter case and take '\' for
    // '/': a path finds its entry whatever its case and separators.
    static std::uint64_t KeyOf(const String& path);
    // The bytes a reader gets: originalSize when compressed.
    std::uint64_t ReadableSize() const { return compression == kCompress ? originalSize : size; }

    static constexpr std::int32_t kStore = 0;
    static constexpr std::int32_t kCompress = 1;

    // Null when the pool has no room; the new-expression then gives null.
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* entry) noexcept;
};
