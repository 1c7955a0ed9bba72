#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// A program started as a process of its own: its arguments, the variables
// added to this process's environment and its working folder. Its output
// goes to a log file. A process still running when the object goes is
// ended by its PID.
class WatchedProcess
{
public:
    struct Launch
    {
        std::string program;
        std::vector<std::string> arguments;
        std::vector<std::string> environment; // "NAME=value", over this process's own
        std::string workingFolder;
        std::string logFile;
        // A close-on-exec descriptor that the program gets, open, as passedAs.
        int passedDescriptor = -1;
        int passedAs = -1;
        // The program leads a process group of its own (its PID), which
        // everything it starts joins: what it leaves behind can be found.
        bool ownProcessGroup = false;
    };

    explicit WatchedProcess(const Launch& launch);
    ~WatchedProcess();
    WatchedProcess(const WatchedProcess&) = delete;
    WatchedProcess& operator=(const WatchedProcess&) = delete;

    bool Started() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }
    bool Running();
    // The exit code once the process has ended within the time; a process
    // ended by a signal gives 128 + the signal's number.
    std::optional<int> WaitForExit(std::chrono::milliseconds timeout);
    // Ends the program by its PID, and then by its group what it left
    // running in its own group.
    void Terminate();
    // The processes of its own group but the program itself and zombies:
    // what it started and left running, also once it has ended.
    std::vector<pid_t> GroupMembers() const;
    // The same once they are gone or the time is up: what a program's end
    // takes with it may need a moment to go.
    std::vector<pid_t> GroupMembersAfter(std::chrono::milliseconds timeout) const;

private:
    pid_t pid_ = -1;
    bool ownProcessGroup_ = false;
    std::optional<int> exitCode_;
};
