#include "FuzzReaders.h"

#include "vfs/PackEntry.h"
#include "vfs/PackProvider.h"

#include "core/MemoryManager.h"
#include "core/NameHash.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// What the manifest would say of the entry, in front of the entry's bytes:
// a flags byte (bit 0 compressed, bit 1 with a seek table), then the
// little-endian words original size, seek table size and probe.
struct EntryHeader
{
    static constexpr std::size_t kSize = 13;

    bool compressed;
    bool randomAccess;
    std::uint32_t originalSize;
    std::uint32_t seekTableSize;
    std::uint32_t probe; // where the seek checks go
};

constexpr std::uint32_t kEntryReadCap = 1u << 20;
constexpr std::uint32_t kPiece = 4096;
constexpr const char* kArchive = "fuzz.tvx";

std::uint32_t Word(const std::uint8_t* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

std::vector<std::uint8_t> ReadFront(Stream& stream)
{
    std::vector<std::uint8_t> bytes;
    std::uint8_t piece[kPiece];
    while (bytes.size() < kEntryReadCap)
    {
        const std::uint32_t got = stream.Read(piece, kPiece);
        if (got == 0)
            break;
        if (got > kPiece)
            std::abort();
        bytes.insert(bytes.end(), piece, piece + got);
    }
    return bytes;
}

// A seekable entry gives at any position what a front-to-back read gave
// there, and nothing past its end.
void CheckSeeks(Stream& stream, const std::vector<std::uint8_t>& front, std::uint32_t probe)
{
    const std::uint64_t size = stream.Size();
    const std::uint64_t positions[] = {probe % (size + 1), size / 2, size > 7 ? size - 7 : 0};
    for (const std::uint64_t position : positions)
    {
        std::uint8_t got[64];
        if (!stream.Seek(position))
            std::abort();
        const std::uint32_t count = stream.Read(got, sizeof(got));
        if (position + count > size)
            std::abort();
        if (count > 0 && front.size() == size && position + count <= front.size() &&
            std::memcmp(got, front.data() + position, count) != 0)
        {
            std::fprintf(stderr, "a seek to %llu read other bytes than reading from the front\n",
                         static_cast<unsigned long long>(position));
            std::abort();
        }
    }
    std::uint8_t past;
    if (stream.Seek(size + 1) && stream.Read(&past, 1) != 0)
        std::abort();
}

// Opens the bytes after the header as a pack entry held in memory, as the
// pack provider opens a preloaded archive's entry: a byte range, inflated
// through the seek table or as one stream when compressed. Reads it from the
// front and, when it can seek, at a few positions. Returns the bytes read.
std::uint32_t ReadPackEntry(const std::uint8_t* data, std::size_t size)
{
    if (size < EntryHeader::kSize || size - EntryHeader::kSize > 0xFFFFFFFFu)
        return 0;
    const EntryHeader header{(data[0] & 1) != 0, (data[0] & 2) != 0, Word(data + 1), Word(data + 5), Word(data + 9)};
    const auto length = static_cast<std::uint32_t>(size - EntryHeader::kSize);
    void* archive = MemoryManager::Alloc(std::max<std::uint32_t>(length, 1));
    if (!archive)
        return 0;
    std::memcpy(archive, data + EntryHeader::kSize, length);

    static PackProvider provider;
    const std::uint64_t key = HashName64(kArchive);
    provider.Archives().Store(key, archive, length);
    OpenRequest request;
    request.path = String(kArchive);
    request.offset = 0;
    request.size = length;
    request.compression = header.compressed ? PackEntry::kCompress : PackEntry::kStore;
    request.randomAccess = header.randomAccess;
    request.originalSize = header.originalSize;
    request.seekTableSize = header.seekTableSize;

    std::uint32_t total = 0;
    if (std::unique_ptr<Stream> stream = provider.OpenStream(request, OpenMode::kRead))
    {
        const std::vector<std::uint8_t> front = ReadFront(*stream);
        total = static_cast<std::uint32_t>(front.size());
        if (stream->CanSeek())
            CheckSeeks(*stream, front, header.probe);
    }
    provider.Archives().Release(key);
    provider.Archives().Purge();
    return total;
}

const FuzzReaderRegistration packEntryRegistration("PackEntry", ReadPackEntry);
} // namespace
