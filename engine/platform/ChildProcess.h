#pragma once

#include <sys/types.h>

// Starting other programs without a shell: the argument reaches the program
// as one word, whatever characters it holds.
namespace ChildProcess
{
    // Starts program (looked up in PATH) with the single argument; returns
    // the child's id, or -1 when it could not be started.
    pid_t Spawn(const char* program, const char* argument);

    // Collects the child's exit status on a background thread so that it
    // leaves no zombie behind.
    void ReapInBackground(pid_t child);
}
