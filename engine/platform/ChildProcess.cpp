/*
 * Starts programs through posix_spawn and collects their exit status. Both ways of starting hand
 * on the caller's environment and return an id that still has to be waited for, which
 * ReapInBackground does on a thread of its own.
 */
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

pid_t ChildProcess::SpawnProgram(const std::string& program, const std::vector<std::string>& arguments,
                                 const std::string& workingFolder)
{
    if (program.empty() || program.front() != '/')
        return -1;
    std::vector<char*> vector;
    vector.reserve(arguments.size() + 2);
    // The vector only borrows the strings, which must stay unchanged until the spawn returns. Two
    // arguments give four entries: program, both arguments and the closing null.
    vector.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        vector.push_back(const_cast<char*>(argument.c_str()));
    vector.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return -1;
    pid_t child = -1;
    const bool prepared =
        workingFolder.empty() || posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str()) == 0;
    if (!prepared || posix_spawn(&child, program.c_str(), &actions, nullptr, vector.data(), environ) != 0)
        child = -1;
    posix_spawn_file_actions_destroy(&actions);
    return child;
}

void ChildProcess::ReapInBackground(pid_t child)
{
    // Pass only the id of a started child, since waitpid takes -1 to mean any child. An
    // interrupted wait is repeated, or the child would stay uncollected.
    std::thread([child] {
        while (waitpid(child, nullptr, 0) < 0 && errno == EINTR)
        {
        }
    }).detach();
}
