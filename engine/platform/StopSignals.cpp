/*
 * Turns SIGTERM and SIGINT into a recorded request with a time limit. Install makes a pipe, starts
 * a detached thread that blocks reading it, and only then sets the handlers. A handler stores the
 * signal's number and writes one byte, which wakes the thread; the thread announces the stop,
 * sleeps until the deadline and ends the process if it is still there. A program that finishes
 * sooner calls EndStopped, and an atomic flag shared by both paths keeps the announcement to one
 * line.
 */
#include "platform/StopSignals.h"

#include "platform/DebugOutput.h"
#include "platform/SignalSafeText.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace
{
    constexpr int kStopSignals[] = {SIGTERM, SIGINT};

    // Plain values only: the watching thread outlives the program's statics.
    std::atomic<bool> s_stopInstalled{false};
    std::atomic<int> s_stopReceived{0};
    std::atomic<bool> s_stopSaid{false};
    int s_stopWakeFds[2] = {-1, -1};
    const char* s_stopProgramName = "";
    long s_stopDeadlineMilliseconds = 0;

    const char* StopSignalName(int signal)
    {
        return signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "a stop signal";
    }

    void OnStopSignal(int signal)
    {
        // The handler may interrupt code that has yet to look at its own errno, so the value is
        // restored before returning.
        const int savedErrno = errno;
        int none = 0;
        // The exchange succeeds only while the value is 0, so a later SIGTERM does not replace an
        // earlier SIGINT.
        s_stopReceived.compare_exchange_strong(none, signal);
        const char wake = 1;
        while (write(s_stopWakeFds[1], &wake, 1) < 0 && errno == EINTR)
        {
        }
        errno = savedErrno;
    }

    void SayStopLine(int signal, const char* what)
    {
        SignalSafeText line;
        line.Append(s_stopProgramName).Append(": ").Append(StopSignalName(signal)).Append(what);
        DebugOutput::WriteAtOnce(line.CStr());
    }

    // By the deadline's thread as it wakes, or by the program ending before
    // that thread got to it: once either way.
    void SayTheStop(int signal)
    {
        if (!s_stopSaid.exchange(true))
            SayStopLine(signal, ": the program ends");
    }

    void SleepUntilDeadline(const timespec& until)
    {
        // The time is absolute, so sleeping again after an interruption does not push the deadline
        // back.
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR)
        {
        }
    }

    // Waits for the first stop signal, then for the deadline, which only a
    // program that has not ended by then meets.
    void KeepTheDeadline()
    {
        char wake = 0;
        ssize_t got;
        do
            got = read(s_stopWakeFds[0], &wake, 1);
        while (got < 0 && errno == EINTR);
        if (got != 1)
            return;
        timespec until{};
        // The clock is read before the line is written, so a slow write counts against the
        // deadline instead of extending it.
        clock_gettime(CLOCK_MONOTONIC, &until);
        const int signal = s_stopReceived.load();
        SayTheStop(signal);
        until.tv_sec += s_stopDeadlineMilliseconds / 1000;
        until.tv_nsec += (s_stopDeadlineMilliseconds % 1000) * 1'000'000;
        // clock_nanosleep refuses a nanosecond part of a full second or more. At 10.7 s with a 500
        // ms deadline, 10 s and 1,200,000,000 ns become 11 s and 200,000,000 ns.
        if (until.tv_nsec >= 1'000'000'000)
        {
            until.tv_nsec -= 1'000'000'000;
            ++until.tv_sec;
        }
        SleepUntilDeadline(until);
        SayStopLine(signal, ": the program had not ended by its deadline and is ended now, without its teardown");
        _exit(StopSignals::ExitStatus(signal));
    }
} // namespace

bool StopSignals::Install(const char* programName, std::chrono::milliseconds deadline)
{
    if (s_stopInstalled.load())
        return true;
    if (pipe2(s_stopWakeFds, O_CLOEXEC) != 0)
        return false;
    // These plain variables are set before the thread starts, which makes them visible to it
    // without a lock.
    s_stopProgramName = programName != nullptr ? programName : "";
    s_stopDeadlineMilliseconds = static_cast<long>(deadline.count());
    try
    {
        std::thread(KeepTheDeadline).detach();
    }
    catch (const std::system_error&)
    {
        close(s_stopWakeFds[0]);
        close(s_stopWakeFds[1]);
        s_stopWakeFds[0] = s_stopWakeFds[1] = -1;
        return false;
    }
    struct sigaction action = {};
    action.sa_handler = OnStopSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int signal : kStopSignals)
        sigaction(signal, &action, nullptr);
    s_stopInstalled.store(true);
    return true;
}

int StopSignals::Received()
{
    return s_stopReceived.load();
}

int StopSignals::ExitStatus(int signal)
{
    return 128 + signal;
}

void StopSignals::EndStopped(int signal)
{
    SayTheStop(signal);
    // _exit does not flush stdio buffers, so output still held in them has to be written first.
    std::fflush(nullptr);
    _exit(ExitStatus(signal));
}
