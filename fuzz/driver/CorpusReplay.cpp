#include "FuzzReaders.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

// Feeds every file of the corpus folder to the named reader: a crash or a
// sanitizer report fails the run.
int main(int argc, char** argv)
{
    const FuzzReader read = argc == 3 ? FindFuzzReader(argv[1]) : nullptr;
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
    return count == 0 ? 1 : 0;
}
