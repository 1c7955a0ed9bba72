/*
 * Writes a set of generated animation files into an existing folder, stopping at the first
 * failure; it exits with 2 on a missing argument, 1 on a failed file and 0 otherwise.
 */
#include "tools/AnimationSamples.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

// ani-samples <folder> [--damaged]: writes the sample animations, or the
// damaged documents, into the folder.
int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: ani-samples <folder> [--damaged]\n");
        return 2;
    }
    const std::string folder = argv[1];
    const bool damaged = argc > 2 && std::strcmp(argv[2], "--damaged") == 0;
    const auto files = damaged ? AnimationSamples::MakeDamagedFiles() : AnimationSamples::MakeSampleFiles();
    for (const AnimationSamples::SampleFile& file : files)
    {
        std::ofstream out(folder + "/" + file.name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.bytes.data()), static_cast<std::streamsize>(file.bytes.size()));
        // Empty bytes mean that the document could not be saved, and a stream that failed to open
        // fails here too.
        if (file.bytes.empty() || !out)
        {
            std::fprintf(stderr, "ani-samples: cannot write %s/%s\n", folder.c_str(), file.name.c_str());
            return 1;
        }
    }
    return 0;
}
