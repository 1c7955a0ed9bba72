#pragma once

#include <cstdint>

struct libdeflate_decompressor;

// Inflates complete zlib streams in one call each. Whole chunks are where
// libdeflate is well over twice as fast as zlib; streaming stays with zlib.
class ChunkInflater
{
public:
    ChunkInflater();
    ~ChunkInflater();
    ChunkInflater(const ChunkInflater&) = delete;
    ChunkInflater& operator=(const ChunkInflater&) = delete;

    // False when the decompressor could not be allocated.
    bool IsReady() const { return decompressor_ != nullptr; }
    // True only when the input is one valid zlib stream (header and checksum
    // included) that ends exactly after expectedLength bytes.
    bool Inflate(const void* input, std::uint32_t inputLength, void* output, std::uint32_t expectedLength);

private:
    libdeflate_decompressor* decompressor_;
};
