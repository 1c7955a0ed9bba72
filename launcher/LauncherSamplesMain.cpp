// launcher-samples <folder>: writes the demo layout in both forms
// ("launcher.lnb", "launcher.lnc") and a few smaller layouts of older
// formats ("format<N>.lnb"/".lnc") into the folder.
#include "launcher/LauncherSampleLayout.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: launcher-samples <folder>\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    bool written = LauncherSampleLayout::WriteFile(folder + "launcher.lnb", true, 6) &&
                   LauncherSampleLayout::WriteFile(folder + "launcher.lnc", false, 6);
    for (const std::uint32_t format : {1u, 4u})
    {
        const std::string base = folder + "format" + std::to_string(format);
        written = written && LauncherSampleLayout::WriteFile(base + ".lnb", true, format) &&
                  LauncherSampleLayout::WriteFile(base + ".lnc", false, format);
    }
    return written ? 0 : 1;
}
