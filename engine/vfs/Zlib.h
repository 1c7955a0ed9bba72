#pragma once

#include <zlib.h>

#include <cstdint>

// zlib glue shared by the compressed streams: the library's memory comes from
// the engine heap so that it is counted with everything else.
namespace Zlib
{
    // Sets the allocation callbacks; call before inflateInit/deflateInit.
    void UseEngineHeap(z_stream& stream);
}
