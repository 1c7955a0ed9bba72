#include "ChunkReaderInput.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

// Feeds every file of the corpus folder to the reader: a crash or a
// sanitizer report fails the run.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1]))
    {
        std::ifstream file(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        ReadChunkDocument(bytes.data(), bytes.size());
        ++count;
    }
    std::printf("%zu inputs read\n", count);
    return count == 0 ? 1 : 0;
}
