#pragma once

#include <chrono>

// SIGTERM and SIGINT as a request to stop, which the program's frame loop
// takes as a closed window, with a deadline: a program still running that
// long after the signal (in its start-up, a load, a frame that hangs, a
// teardown that waits) is ended then, without its teardown. Files the
// program writes replace the old ones only once whole, so an end at the
// deadline leaves each either written or as it was. Either way the program
// says so on stderr and in its log, and ends with exit status 128 + the
// signal's number, as a program the signal ended.
namespace StopSignals
{
    // Within the two seconds a desktop's or a shell's stop waits before it
    // kills, with room for a large process to go on a busy machine, which
    // took up to two seconds more after its end.
    constexpr std::chrono::milliseconds kDeadline{500};

    // Installs the handlers, in place of SDL's own, which only queue an
    // event that a busy program never reads, and starts the thread that
    // keeps the deadline. programName opens the lines and must live to the
    // end. False, with nothing installed, when that thread cannot be
    // started; a second call changes nothing.
    bool Install(const char* programName, std::chrono::milliseconds deadline = kDeadline);
    // 0 until a stop signal came, then the first one's number.
    int Received();
    // 128 + the signal's number.
    int ExitStatus(int signal);
    // Ends a stopped program whose own teardown is done, with the signal's
    // status, leaving out the exit handlers still to come: static objects
    // that wait on threads, and a sanitized build's leak check, which holds
    // every thread, the deadline's among them, for seconds.
    [[noreturn]] void EndStopped(int signal);
} // namespace StopSignals
