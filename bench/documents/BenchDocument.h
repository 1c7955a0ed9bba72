#pragma once

#include "core/DataCodec.h"

#include <cstdint>
#include <memory>
#include <vector>

// The generated document every document benchmark reads or writes: about
// 10 MB in the chunk form. Elements carry a mix of attribute types and a
// 64-byte block each, with names drawn from a small vocabulary, as game
// data has.
class BenchDocument
{
public:
    static constexpr std::uint32_t kBlockSize = 64;

    // The document's bytes as the codec writes them.
    static std::vector<std::uint8_t> Save(std::unique_ptr<DataCodec> codec);
};
