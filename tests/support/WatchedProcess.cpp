/*
 * Starts a program with fork and execve and follows it by its PID until it has ended. The
 * constructor prepares arguments, environment and log before the fork; the child then only sets up
 * its group, descriptors and folder. Running collects the exit status into exitCode_, and
 * WaitForExit and Terminate rest on it. GroupMembers searches /proc for what the program left in
 * its own group, which Terminate ends last.
 */
#include "WatchedProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace
{
// The environment of this process with the launch's variables over it.
std::vector<std::string> MergedEnvironment(const std::vector<std::string>& added)
{
    std::vector<std::string> merged;
    for (char** entry = environ; *entry != nullptr; ++entry)
    {
        const std::string variable(*entry);
        // The '=' stays part of the name, so an added PATH=/x replaces PATH=/bin but leaves
        // PATHEXT=1 alone.
        const std::string name = variable.substr(0, variable.find('=') + 1);
        bool replaced = false;
        for (const std::string& own : added)
            replaced = replaced || own.compare(0, name.size(), name) == 0;
        if (!replaced)
            merged.push_back(variable);
    }
    merged.insert(merged.end(), added.begin(), added.end());
    return merged;
}

// The pointers lead into the given strings, which must outlive the result and stay unchanged;
// execve finds the end of the list by the closing null.
std::vector<char*> Pointers(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& text : strings)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}
} // namespace

WatchedProcess::WatchedProcess(const Launch& launch)
{
    std::vector<std::string> arguments{launch.program};
    arguments.insert(arguments.end(), launch.arguments.begin(), launch.arguments.end());
    std::vector<std::string> environment = MergedEnvironment(launch.environment);
    // Everything the child needs is made before the fork: after it, only
    // async-signal-safe calls.
    std::vector<char*> argv = Pointers(arguments);
    std::vector<char*> envp = Pointers(environment);
    // Only this descriptor is close-on-exec; its copies on stdout and stderr stay open in the
    // program. Without a log the program writes to this process's own output.
    const int log = launch.logFile.empty() ? -1 : open(launch.logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);

    ownProcessGroup_ = launch.ownProcessGroup;
    pid_ = fork();
    if (pid_ == 0)
    {
        if (launch.ownProcessGroup)
            setpgid(0, 0);
        if (log >= 0)
        {
            dup2(log, STDOUT_FILENO);
            dup2(log, STDERR_FILENO);
        }
        // The passed end is made close-on-exec; the copy under its number is not.
        if (launch.passedDescriptor == launch.passedAs)
            fcntl(launch.passedAs, F_SETFD, 0);
        else if (launch.passedDescriptor >= 0)
            dup2(launch.passedDescriptor, launch.passedAs);
        // A test ended by a timeout or a signal leaves nothing running.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // A folder that cannot be entered gives exit code 126, a program that cannot be executed
        // 127. The fork has succeeded by then, so Started is true in both cases.
        if (!launch.workingFolder.empty() && chdir(launch.workingFolder.c_str()) != 0)
            _exit(126);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    // Also here, so that the group is there before the program runs.
    if (pid_ > 0 && launch.ownProcessGroup)
        setpgid(pid_, pid_);
    if (log >= 0)
        close(log);
}

WatchedProcess::~WatchedProcess()
{
    Terminate();
}

bool WatchedProcess::Running()
{
    if (pid_ <= 0 || exitCode_)
        return false;
    int status = 0;
    // waitpid gives 0 while the child runs and its PID once, when it is collected. After that the
    // number may go to another process, so the check of exitCode_ above keeps later calls from
    // asking again.
    const pid_t ended = waitpid(pid_, &status, WNOHANG);
    if (ended == pid_)
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return !exitCode_ && ended == 0;
}

std::optional<int> WatchedProcess::WaitForExit(std::chrono::milliseconds timeout)
{
    const auto until = std::chrono::steady_clock::now() + timeout;
    // Running comes first, so even a timeout of zero collects a process that has already ended.
    while (Running() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return exitCode_;
}

void WatchedProcess::Terminate()
{
    if (Running())
    {
        kill(pid_, SIGTERM);
        if (!WaitForExit(std::chrono::seconds(20)))
        {
            kill(pid_, SIGKILL);
            WaitForExit(std::chrono::seconds(5));
        }
    }
    // The group can outlive its leader, and its number is not given to a new process while a
    // member is left. The negative PID addresses the whole group.
    if (ownProcessGroup_ && !GroupMembers().empty())
        kill(-pid_, SIGKILL);
}

std::vector<pid_t> WatchedProcess::GroupMembersAfter(std::chrono::milliseconds timeout) const
{
    const auto until = std::chrono::steady_clock::now() + timeout;
    std::vector<pid_t> members = GroupMembers();
    while (!members.empty() && std::chrono::steady_clock::now() < until)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        members = GroupMembers();
    }
    return members;
}

std::vector<pid_t> WatchedProcess::GroupMembers() const
{
    std::vector<pid_t> members;
    if (pid_ <= 0 || !ownProcessGroup_)
        return members;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator("/proc"))
    {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream in(entry.path() / "stat");
        std::string stat;
        std::getline(in, stat);
        // "pid (command) state ppid pgrp ...": the command may hold blanks.
        const std::size_t afterCommand = stat.rfind(')');
        // A process that ended after the folder was listed gives no line, and is passed over here.
        if (afterCommand == std::string::npos)
            continue;
        // From "17 (a) b) S 5 12" the last ')' leaves " S 5 12": state S, parent 5, group 12.
        std::istringstream fields(stat.substr(afterCommand + 1));
        char state = 0;
        pid_t parent = 0;
        pid_t group = 0;
        fields >> state >> parent >> group;
        const pid_t pid = static_cast<pid_t>(std::stol(name));
        // Zombies run nothing: their parent or init collects them.
        if (group == pid_ && pid != pid_ && state != 'Z')
            members.push_back(pid);
    }
    return members;
}
