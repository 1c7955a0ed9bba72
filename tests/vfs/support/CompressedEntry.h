#pragma once

#include <cstdint>
#include <vector>

// Builds compressed pack entries with zlib, as the packer lays them out.
namespace CompressedEntry
{
    std::vector<std::uint8_t> Pattern(std::size_t length);
    std::vector<std::uint8_t> Deflate(const std::vector<std::uint8_t>& data);

    struct Chunked
    {
        std::vector<std::uint8_t> bytes;
        std::uint32_t tableSize = 0;
    };
    // Seek table followed by one zlib stream per chunk.
    Chunked MakeChunked(const std::vector<std::uint8_t>& data, std::uint32_t chunkSize);

    void PutWord(std::vector<std::uint8_t>& bytes, std::size_t word, std::uint32_t value);
}
