/*
 * Gathers the sample files of both generators in one list and writes them in order, stopping at
 * the first failure; files written before it stay in the folder.
 */
#include "tools/MeshSamples.h"
#include "tools/ModelSamples.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

// mesh-samples <folder>: writes the sample meshes and model documents into
// the folder.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: mesh-samples <folder>\n");
        return 2;
    }
    std::vector<MeshSamples::SampleFile> files = MeshSamples::MakeSampleFiles();
    for (MeshSamples::SampleFile& file : ModelSamples::MakeSampleFiles())
        files.push_back(std::move(file));
    for (const MeshSamples::SampleFile& file : files)
    {
        const std::string path = std::string(argv[1]) + "/" + file.name;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.bytes.data()), static_cast<std::streamsize>(file.bytes.size()));
        // Empty bytes mean that the document could not be saved, which the stream alone would not
        // show, since writing nothing succeeds.
        if (file.bytes.empty() || !out)
        {
            std::fprintf(stderr, "mesh-samples: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
