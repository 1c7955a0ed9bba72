#include "platform/ChildProcess.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

extern char** environ;

pid_t ChildProcess::Spawn(const char* program, const char* argument)
{
    // posix_spawnp takes a non-const vector; the strings are only read.
    char* arguments[] = {const_cast<char*>(program), const_cast<char*>(argument), nullptr};
    pid_t child = -1;
    if (posix_spawnp(&child, program, nullptr, nullptr, arguments, environ) != 0)
        return -1;
    return child;
}

void ChildProcess::ReapInBackground(pid_t child)
{
    std::thread([child] {
        while (waitpid(child, nullptr, 0) < 0 && errno == EINTR)
        {
        }
    }).detach();
}
