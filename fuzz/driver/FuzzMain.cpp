#include "FuzzReaders.h"

#include <cstdio>
#include <cstdlib>

// Built once per reader, with TOLV_FUZZ_READER naming it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const FuzzReader read = FindFuzzReader(TOLV_FUZZ_READER);
    if (read == nullptr)
    {
        std::fprintf(stderr, "no fuzz reader named %s\n", TOLV_FUZZ_READER);
        std::abort();
    }
    read(data, size);
    return 0;
}
