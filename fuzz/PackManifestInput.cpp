/*
 * Runs arbitrary bytes through the whole life of a pack manifest: load, register, look up, list,
 * read and unregister. One resource manager, rooted in a scratch folder, serves every input; the
 * archive is built and written there once, while the manifest file is rewritten for each input.
 * Because the manager outlives the input, a registered pack has to be removed before the next one
 * arrives under the same name. Caps on entries and on bytes per entry bound the work a single
 * manifest can cause.
 */
#include "FuzzReaders.h"
#include "ScratchFolder.h"

#include "vfs/DataFormat.h"
#include "vfs/Path.h"
#include "vfs/ResourceManager.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
constexpr const char* kPackManifestReader = "PackManifest";
constexpr std::size_t kMaxEntriesOpened = 64;
// Tested before each piece is read, so an entry's total can end slightly above it, by less than
// one 4096-byte piece.
constexpr std::uint32_t kManifestReadCap = 1u << 20;

// Overwrites four existing bytes, lowest first, and does not grow the vector: at + 4 must not
// exceed its size. 1024 is stored as 0, 4, 0, 0.
void PutWord(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::vector<std::uint8_t> Deflate(const std::vector<std::uint8_t>& data)
{
    // compressBound gives the worst-case size; compress then sets length to the size used, and the
    // buffer is cut to it. A failure gives an empty vector.
    uLongf length = compressBound(static_cast<uLong>(data.size()));
    std::vector<std::uint8_t> out(length);
    if (compress(out.data(), &length, data.data(), static_cast<uLong>(data.size())) != Z_OK)
        return {};
    out.resize(length);
    return out;
}

// The archive the corpus's manifests describe: 64 stored bytes at 0, a zlib
// stream of 3000 bytes at 64, and after it an entry of 3000 bytes in chunks
// of 1024 behind its seek table.
std::vector<std::uint8_t> MakeArchive()
{
    std::vector<std::uint8_t> content(3000);
    // A fixed pattern, so each run builds the same content. Index 10 gives 1 ^ 310 = 311, stored
    // as 55.
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<std::uint8_t>((i / 7) ^ (i * 31));
    std::vector<std::uint8_t> archive(64, 's');
    const std::vector<std::uint8_t> stream = Deflate(content);
    archive.insert(archive.end(), stream.begin(), stream.end());
    const std::uint32_t chunkSize = 1024;
    const std::uint32_t count = 3;
    // 24 header bytes plus 8 per chunk make 48 for three chunks, and the packed chunks follow from
    // there. The words at 12 and 16 stay zero.
    std::vector<std::uint8_t> chunked(24 + 8 * count, 0);
    PutWord(chunked, 0, 0x53540000u);
    PutWord(chunked, 4, chunkSize);
    PutWord(chunked, 8, count);
    PutWord(chunked, 20, static_cast<std::uint32_t>(content.size()));
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const auto first = content.begin() + i * chunkSize;
        // The last chunk is cut at the content's end: chunks start at 0, 1024 and 2048 and hold
        // 1024, 1024 and 952 bytes.
        const auto last = content.begin() + std::min<std::size_t>(content.size(), (i + 1) * chunkSize);
        const std::vector<std::uint8_t> packed = Deflate(std::vector<std::uint8_t>(first, last));
        PutWord(chunked, 24 + 8 * i, static_cast<std::uint32_t>(packed.size()));
        // Taken before the insert, while the size is still the position where this chunk will
        // start. It counts from the start of the seek table, not of the archive; the first is 48.
        PutWord(chunked, 28 + 8 * i, static_cast<std::uint32_t>(chunked.size()));
        chunked.insert(chunked.end(), packed.begin(), packed.end());
    }
    archive.insert(archive.end(), chunked.begin(), chunked.end());
    return archive;
}

ResourceManager* Manager()
{
    static ResourceManager manager;
    // Set up on the first call only. A failed setup is remembered too, and every later call then
    // returns null.
    static const bool ready = [] {
        const std::vector<std::uint8_t> archive = MakeArchive();
        return ScratchFolder::UseAsRoot(manager, kPackManifestReader) &&
               ScratchFolder::Write(kPackManifestReader, "data.tvx", archive.data(), archive.size());
    }();
    return ready ? &manager : nullptr;
}

std::uint32_t ReadEntry(ResourceManager& manager, const String& alias)
{
    std::unique_ptr<Stream> stream;
    std::int32_t format = PT_UNKNOWN;
    if (!manager.Open(alias, OpenMode::kRead, stream, format))
        return 0;
    std::uint8_t piece[4096];
    std::uint32_t total = 0;
    while (total < kManifestReadCap)
    {
        const std::uint32_t got = stream->Read(piece, sizeof(piece));
        if (got == 0)
            break;
        total += got;
    }
    return total;
}

// Reads the bytes as the pack manifest "root://fuzz.mod" beside an archive.
// A manifest that loads is registered; its entries are looked up, listed
// by folder and read, and it is unregistered again. Returns the entries
// read plus their bytes.
std::uint32_t ReadPackManifest(const std::uint8_t* data, std::size_t size)
{
    ResourceManager* manager = Manager();
    if (!manager || !ScratchFolder::Write(kPackManifestReader, "fuzz.mod", data, size))
        return 0;
    const String manifest("root://fuzz.mod");
    std::unique_ptr<Pack> pack = manager->LoadPackManifest(manifest);
    if (!pack)
        return 0;
    // Copied before the pack is handed to RegisterPack, so the loop below does not depend on the
    // pack's own entries.
    std::vector<String> aliases;
    for (const PackEntry* entry : pack->Entries())
    {
        if (aliases.size() == kMaxEntriesOpened)
            break;
        aliases.push_back(entry->alias);
    }
    if (!manager->RegisterPack(pack))
        std::abort();
    std::uint32_t total = 0;
    for (const String& alias : aliases)
    {
        manager->FileExists(alias, true);
        FileQuery query;
        query.path = Path::GetDirectory(alias);
        std::vector<FileInfo> found;
        if (!query.path.IsEmpty())
            manager->FindFiles(query, found);
        // Each entry counts 1 even if it cannot be opened: three entries of which one reads 64
        // bytes give 67.
        total += 1 + ReadEntry(*manager, alias);
    }
    if (!manager->UnregisterPack(manifest))
        std::abort();
    return total;
}

const FuzzReaderRegistration packManifestRegistration(kPackManifestReader, ReadPackManifest);
} // namespace
