#include "vfs/Zlib.h"

#include "core/LibAllocators.h"

#include <limits>

namespace
{
    voidpf AllocateFromEngineHeap(voidpf, uInt items, uInt size)
    {
        // An overflowing request is refused rather than wrapped to a small block.
        if (size != 0 && items > std::numeric_limits<std::size_t>::max() / size)
            return Z_NULL;
        return LibMalloc(static_cast<std::size_t>(items) * size);
    }

    void FreeToEngineHeap(voidpf, voidpf block)
    {
        LibFree(block);
    }
}

void Zlib::UseEngineHeap(z_stream& stream)
{
    stream.zalloc = AllocateFromEngineHeap;
    stream.zfree = FreeToEngineHeap;
    stream.opaque = Z_NULL;
}
