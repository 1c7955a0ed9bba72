#include "vfs/ChunkInflater.h"

#include <libdeflate.h>

ChunkInflater::ChunkInflater() : decompressor_(libdeflate_alloc_decompressor())
{
}

ChunkInflater::~ChunkInflater()
{
    libdeflate_free_decompressor(decompressor_);
}

bool ChunkInflater::Inflate(const void* input, std::uint32_t inputLength, void* output, std::uint32_t expectedLength)
{
    // Without an actual-length result the call fails unless the output is
    // filled exactly: a short or overlong chunk is corrupt.
    return decompressor_ && libdeflate_zlib_decompress(decompressor_, input, inputLength, output, expectedLength,
                                                       nullptr) == LIBDEFLATE_SUCCESS;
}
