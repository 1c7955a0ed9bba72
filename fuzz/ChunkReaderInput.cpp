#include "ChunkReaderInput.h"

#include "CodecReads.h"

#include "core/BinaryDataCodec.h"

std::uint32_t ReadChunkDocument(const std::uint8_t* data, std::size_t size)
{
    return ReadThroughCodec(data, size, [] { return std::unique_ptr<DataCodec>(std::make_unique<BinaryDataCodec>()); });
}
