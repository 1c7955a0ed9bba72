/*
 * Caps a decoder's memory budget, leaving a null decoder or one without a memory manager alone.
 */
#include "core/JpegMemoryLimit.h"

namespace JpegMemoryLimit
{
    void Apply(j_decompress_ptr decoder)
    {
        if (decoder != nullptr && decoder->mem != nullptr)
            decoder->mem->max_memory_to_use = kMaxMemoryToUse;
    }
}
