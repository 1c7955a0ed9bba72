// The launcher program: shows the screens of its layout file in a window
// until Escape, a closed window or an exit request.
// "--frames N" stops after N frames (a developer option).

#include "launcher/LauncherProgram.h"
#include "launcher/LauncherState.h"

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace
{
    struct LauncherOptions
    {
        std::optional<std::uint64_t> frameLimit;
        bool valid = true;
    };

    LauncherOptions ReadOptions(int argc, char** argv)
    {
        LauncherOptions options;
        for (int index = 1; index < argc; ++index)
        {
            if (std::strcmp(argv[index], "--frames") != 0 || index + 1 >= argc)
            {
                options.valid = false;
                continue;
            }
            char* end = nullptr;
            const unsigned long long frames = std::strtoull(argv[++index], &end, 10);
            if (end == argv[index] || *end != '\0')
                options.valid = false;
            options.frameLimit = frames;
        }
        return options;
    }
}

int main(int argc, char** argv)
{
    const LauncherOptions options = ReadOptions(argc, argv);
    if (!options.valid)
    {
        std::fprintf(stderr, "usage: tolvlauncher [--frames N]\n");
        return 2;
    }
    const int exitCode = RunLauncher(GetLauncherState(), options.frameLimit);
    SDL_Quit();
    return exitCode;
}
