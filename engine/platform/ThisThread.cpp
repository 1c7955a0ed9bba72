#include "platform/ThisThread.h"

#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

std::uint64_t ThisThread::Id()
{
    return static_cast<std::uint64_t>(gettid());
}

void ThisThread::SleepMilliseconds(std::uint32_t milliseconds)
{
    timespec remaining{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    // A signal handler interrupts the sleep; the rest is slept after it.
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR)
    {
    }
}

void ThisThread::Yield()
{
    sched_yield();
}
