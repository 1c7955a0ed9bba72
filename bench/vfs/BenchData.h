#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Inputs shared by the file system benchmarks, made once per run.
namespace BenchData
{
    constexpr std::size_t kEntrySize = 64u << 20;
    constexpr std::uint32_t kBlockSize = 64u << 10;

    // Text-like bytes that deflate to roughly a quarter, as game data does.
    const std::vector<std::uint8_t>& Plain();
    // Plain() as one zlib stream.
    const std::vector<std::uint8_t>& Deflated();

    struct ChunkedEntry
    {
        std::vector<std::uint8_t> bytes;
        std::uint32_t tableSize = 0;
        std::uint32_t chunkSize = 0;
        // Where each chunk's zlib stream starts in bytes, and its length.
        std::vector<std::uint32_t> offsets;
        std::vector<std::uint32_t> lengths;
    };
    // Plain() as a seek table followed by one zlib stream per chunk.
    const ChunkedEntry& Chunked(std::uint32_t chunkSize);

    // Path of a temporary file holding Plain(); removed at exit.
    const std::string& PlainFile();
}
