#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// Starting other programs without a shell: the argument reaches the program
// as one word, whatever characters it holds.
namespace ChildProcess
{
    // Starts program (looked up in PATH) with the single argument; returns
    // the child's id, or -1 when it could not be started.
    pid_t Spawn(const char* program, const char* argument);

    // Starts the program at an absolute path (no PATH search) with the
    // arguments after its own name, in the working folder when one is given;
    // the caller's own folder stays as it is. -1 when it could not be
    // started.
    pid_t SpawnProgram(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& workingFolder);

    // Collects the child's exit status on a background thread so that it
    // leaves no zombie behind.
    void ReapInBackground(pid_t child);
}
