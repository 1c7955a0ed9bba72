/*
 * Converts the distance between two performance counter readings to seconds or milliseconds;
 * reading the time does not stop or restart the measurement.
 */
#include "core/Stopwatch.h"

#include "core/Platform.h"

std::uint64_t Stopwatch::Start()
{
    start_ = Platform::GetPerformanceCounter();
    return start_;
}

std::uint64_t Stopwatch::ElapsedTicks() const
{
    const std::uint64_t now = Platform::GetPerformanceCounter();
    // A reading not later than start_ gives 0, where the unsigned subtraction could wrap to a huge
    // time.
    return now > start_ ? now - start_ : 0;
}

double Stopwatch::GetSeconds() const
{
    return static_cast<double>(ElapsedTicks()) / static_cast<double>(Platform::GetPerformanceFrequency());
}

double Stopwatch::GetMilliseconds() const
{
    return static_cast<double>(ElapsedTicks()) * 1000.0 / static_cast<double>(Platform::GetPerformanceFrequency());
}
