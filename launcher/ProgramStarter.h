#pragma once

#include <string>

// What `exec` may start: a program inside the working folder, run directly
// with that folder as its own working folder, or a document there, opened
// with the desktop's program. The launcher's own current folder never
// changes, as other threads rely on it.
namespace ProgramStarter
{
    enum class Outcome
    {
        kStartedProgram,
        kOpenedDocument,
        // Refused: the working folder does not exist, the path leads out of
        // it (absolute, "..", a link), or names no file there.
        kNoWorkingFolder,
        kOutsideWorkingFolder,
        kNoSuchFile,
        kNotStarted,
    };

    // The working folder is relative to the current folder, or absolute;
    // '\' counts as '/'. The path is relative to the working folder.
    Outcome Start(const std::string& workingFolder, const std::string& path);
}
