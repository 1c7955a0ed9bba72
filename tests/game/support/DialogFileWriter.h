#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Dialog text files ("Velmora.dat") and subtitle timing files (".rpf") as
// the game reads them, written from what is given and nothing checked, so
// that damaged files can be made too.
namespace DialogFileWriter
{
    struct Line
    {
        std::int32_t speaker = 0;
        // Empty: key length 0.
        std::string key;
        std::string voice;
        // The count M of values the reader skips, written as M values.
        std::uint32_t skippedValues = 0;
    };

    struct Dialog
    {
        // Empty: name length 0, the previous dialog's name.
        std::string name;
        std::vector<Line> lines;
    };

    struct Timing
    {
        double start = 0.0;
        double end = 0.0;
        std::string text;
    };

    std::vector<std::uint8_t> WriteDialogs(const std::vector<Dialog>& dialogs);
    std::vector<std::uint8_t> WriteTimings(const std::vector<Timing>& timings);
}
