#pragma once

#include <cstdint>
#include <vector>

// Builds compressed pack entries with zlib, as the packer lays them out.
namespace CompressedEntry
{
    std::vector<std::uint8_t> Pattern(std::size_t length);
    // A zlib stream; level 0 stores the data in plain blocks, so that a bit
    // flipped inside them still inflates, to other bytes.
    std::vector<std::uint8_t> Deflate(const std::vector<std::uint8_t>& data, int level = -1);
    // Deflate data in another wrapper: -15 none (raw deflate), 31 gzip.
    std::vector<std::uint8_t> DeflateWrapped(const std::vector<std::uint8_t>& data, int windowBits);
    // The three ways a stored entry is met damaged: a bit flipped in its
    // stored data, a checksum that differs, the last 4 bytes cut off.
    struct Damage
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Damage> DamagedCopies(const std::vector<std::uint8_t>& data);

    struct Chunked
    {
        std::vector<std::uint8_t> bytes;
        std::uint32_t tableSize = 0;
    };
    // Seek table followed by one zlib stream per chunk.
    Chunked MakeChunked(const std::vector<std::uint8_t>& data, std::uint32_t chunkSize);

    void PutWord(std::vector<std::uint8_t>& bytes, std::size_t word, std::uint32_t value);
}
