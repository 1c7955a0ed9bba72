#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The modder's tool run as a process of its own, its output kept apart.
class ToolRun
{
public:
    struct Limits
    {
        // RLIMIT_FSIZE in bytes, 0 for none: a write past it fails as on a
        // full device (EFBIG, SIGXFSZ ignored).
        std::uint64_t fileSize = 0;
        // Run as "nobody" when the tests run as root, for whom no folder is
        // read-only.
        bool unprivileged = false;
    };

    struct Result
    {
        // 128 + the signal's number for a process ended by a signal.
        int exitCode = -1;
        std::string out;
        std::string err;
    };

    // outputFolder takes the captured output; the program is ended by its
    // PID when it runs past a minute.
    static Result Run(const std::vector<std::string>& arguments, const Limits& limits, const std::string& outputFolder);
};
