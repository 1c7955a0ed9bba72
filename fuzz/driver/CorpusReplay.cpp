#include "FuzzReaders.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace
{
// Feeds every file of the folder to the reader; the number of files.
std::size_t ReplayFolder(FuzzReader read, const char* folder)
{
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        std::ifstream file(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        read(bytes.data(), bytes.size());
        ++count;
    }
    return count;
}
} // namespace

// Feeds every file of each corpus folder to its named reader, all in one
// process: a crash or a sanitizer report fails the run, and so does an
// empty folder.
int main(int argc, char** argv)
{
    if (argc < 3 || argc % 2 == 0)
    {
        std::fprintf(stderr, "usage: %s <reader name> <corpus folder> [<reader name> <corpus folder>...]\n", argv[0]);
        return 2;
    }
    std::vector<FuzzReader> readers;
    for (int arg = 1; arg < argc; arg += 2)
    {
        readers.push_back(FindFuzzReader(argv[arg]));
        if (readers.back() == nullptr)
        {
            std::fprintf(stderr, "no reader named %s\n", argv[arg]);
            return 2;
        }
    }
    bool allRead = true;
    for (int arg = 1; arg < argc; arg += 2)
    {
        const std::size_t count = ReplayFolder(readers[static_cast<std::size_t>(arg / 2)], argv[arg + 1]);
        std::printf("%s: %zu inputs read\n", argv[arg], count);
        allRead = allRead && count != 0;
    }
    return allRead ? 0 : 1;
}
