#include "tools/MeshSamples.h"

#include <cstdio>
#include <fstream>
#include <string>

// mesh-samples <folder>: writes the sample models into the folder.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: mesh-samples <folder>\n");
        return 2;
    }
    for (const MeshSamples::SampleFile& file : MeshSamples::MakeSampleFiles())
    {
        const std::string path = std::string(argv[1]) + "/" + file.name;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.bytes.data()), static_cast<std::streamsize>(file.bytes.size()));
        if (file.bytes.empty() || !out)
        {
            std::fprintf(stderr, "mesh-samples: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
