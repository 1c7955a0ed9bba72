#pragma once

#include <cstddef>
#include <string>

// The debugger output of this platform: lines for the program's developer,
// which belong in the program's log file rather than on a player's terminal
// (the standard error stream carries the warnings and errors). Lines written
// before the program names its log file wait for it, up to kHeldBackLines;
// without a log file they are dropped. Any thread may write.
namespace DebugOutput
{
    constexpr std::size_t kHeldBackLines = 256;

    // One line; the line break it lacks is added.
    void Write(const char* line);
    // Starts the file anew with the lines that waited; false when it cannot
    // be written, and then what is written later is dropped.
    bool OpenLogFile(const std::string& path);
    void CloseLogFile();
}
