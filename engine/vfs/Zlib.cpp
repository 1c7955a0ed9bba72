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

bool Zlib::InflateWhole(const void* input, std::uint32_t inputLength, void* output, std::uint32_t expectedLength)
{
    z_stream stream{};
    UseEngineHeap(stream);
    if (inflateInit(&stream) != Z_OK)
        return false;
    stream.next_in = static_cast<Bytef*>(const_cast<void*>(input));
    stream.avail_in = inputLength;
    stream.next_out = static_cast<Bytef*>(output);
    stream.avail_out = expectedLength;
    const int result = inflate(&stream, Z_FINISH);
    const bool whole = result == Z_STREAM_END && stream.avail_out == 0;
    inflateEnd(&stream);
    return whole;
}
