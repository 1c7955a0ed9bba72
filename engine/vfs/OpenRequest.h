#pragma once

#include "vfs/DamageNotice.h"

#include "core/String.h"

#include <cstdint>

// What a provider's OpenStream receives: the provider's own path and, for a
// pack entry, where its bytes lie in the archive. Offsets and sizes are kept
// at 64 bits so entries past the first 4 GB of an archive stay reachable.
struct OpenRequest
{
    static constexpr std::uint64_t kWholeFile = ~std::uint64_t{0};

    String path;
    std::uint64_t offset = kWholeFile; // first byte of the range
    std::uint64_t size = 0;            // 0 with kWholeFile: the whole file
    std::uint32_t compression = 0;     // 1: zlib-compressed range
    bool randomAccess = false;         // the compressed range carries a seek table
    std::uint64_t originalSize = 0;    // bytes after decompression
    std::uint32_t seekTableSize = 0;
    bool replaceOnClose = false;       // a disk file is written aside and put in place on close
    DamageNotice::Handler onDamage;    // told why a compressed range turned out damaged
};
