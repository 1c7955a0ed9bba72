/*
 * Replays a folder of stored inputs through one document or image reader, with its own main
 * instead of a fuzzing engine. The reader is looked up by name, then given the whole content of
 * one entry after another. What it returns is ignored.
 */
#include "ChunkReaderInput.h"
#include "ImageDecoderInput.h"
#include "XmlReaderInput.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace
{
    using Reader = std::uint32_t (*)(const std::uint8_t*, std::size_t);

    struct NamedReader
    {
        const char* name;
        Reader read;
    };

    // Names are matched exactly, case included; a reader can be run from here only once it has an
    // entry.
    constexpr NamedReader kReaders[] = {
        {"ChunkReader", ReadChunkDocument},
        {"XmlReader", ReadXmlDocument},
        {"TgaDecoder", DecodeTgaImage},
        {"BmpDecoder", DecodeBmpImage},
        {"JpegDecoder", DecodeJpegImage},
        {"PngDecoder", DecodePngImage},
        {"DdsDecoder", DecodeDdsImage},
    };

    Reader FindReader(const char* name)
    {
        for (const NamedReader& reader : kReaders)
        {
            if (std::strcmp(reader.name, name) == 0)
                return reader.read;
        }
        return nullptr;
    }
}

// Feeds every file of the corpus folder to the named reader: a crash or a
// sanitizer report fails the run.
int main(int argc, char** argv)
{
    // A wrong argument count and an unknown name both end as null and share the usage message.
    const Reader read = argc == 3 ? FindReader(argv[1]) : nullptr;
    if (read == nullptr)
    {
        std::fprintf(stderr, "usage: %s <reader name> <corpus folder>\n", argv[0]);
        return 2;
    }
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(argv[2]))
    {
        std::ifstream file(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        read(bytes.data(), bytes.size());
        ++count;
    }
    std::printf("%zu inputs read\n", count);
    // An empty folder fails the run, so that a replay that read nothing does not pass.
    return count == 0 ? 1 : 0;
}
