#include "CodecReads.h"
#include "FuzzReaders.h"

#include "core/BinaryDataCodec.h"

namespace
{
// Reads the bytes as a chunk-form document, once with the pull reader
// (taking every data block that fits a small buffer) and once with the push
// parser asking for text values. Returns how many nodes were reported.
std::uint32_t ReadThroughChunkReader(const std::uint8_t* data, std::size_t size)
{
    return ReadThroughCodec(data, size, [] { return std::unique_ptr<DataCodec>(std::make_unique<BinaryDataCodec>()); });
}

const FuzzReaderRegistration chunkReaderRegistration("ChunkReader", ReadThroughChunkReader);
} // namespace
