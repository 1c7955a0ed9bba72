#pragma once

#include <zlib.h>

#include <cstdint>

// zlib glue shared by the compressed streams: the library's memory comes from
// the engine heap so that it is counted with everything else.
namespace Zlib
{
    // Sets the allocation callbacks; call before inflateInit/deflateInit.
    void UseEngineHeap(z_stream& stream);

    // Inflates one complete zlib stream in one go. True only when it ends
    // exactly after expectedLength bytes.
    bool InflateWhole(const void* input, std::uint32_t inputLength, void* output, std::uint32_t expectedLength);
}
