#pragma once

#include <cstddef>
#include <cstdint>

// The readers that the fuzz programs and the corpus replay feed. Each input
// file registers its readers by name with a static FuzzReaderRegistration;
// the name is also the name of the reader's corpus folder. The input files
// compile a few to a unit in the batched builds, so a registration, like
// every file-local name, carries its reader's name.
using FuzzReader = std::uint32_t (*)(const std::uint8_t*, std::size_t);

struct FuzzReaderRegistration
{
    FuzzReaderRegistration(const char* name, FuzzReader read);
};

// Null when no reader of that name is linked in.
FuzzReader FindFuzzReader(const char* name);

// Reports a broken promise of a reader (a round trip that changed what it
// carried) and stops the program, so that the fuzzer keeps the input.
[[noreturn]] void FuzzFailure(const char* why);
