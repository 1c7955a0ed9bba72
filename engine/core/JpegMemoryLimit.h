#pragma once

#include <cstdio>

#include <jpeglib.h>

// libjpeg keeps its memory manager inside the shared library, so the engine
// cannot hand it allocation functions; it caps what a decoder may take
// instead. libjpeg has no backing store here: a request that would need one
// ends the decoding through the decoder's error manager.
namespace JpegMemoryLimit
{
    constexpr long kMaxMemoryToUse = 0x4000000; // 64 MB

    // Call right after jpeg_create_decompress.
    void Apply(j_decompress_ptr decoder);
}
