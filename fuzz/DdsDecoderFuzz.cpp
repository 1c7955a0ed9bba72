/*
 * Entry point that libFuzzer calls with each input for the DDS decoder.
 */
#include "ImageDecoderInput.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    DecodeDdsImage(data, size);
    return 0;
}
