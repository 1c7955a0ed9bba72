#pragma once

#include <cstdint>

// Measures the time since its start on the platform's monotonic counter.
class Stopwatch
{
public:
    Stopwatch() { Start(); }

    // Restarts the measurement; returns the counter value it starts from.
    std::uint64_t Start();
    double GetSeconds() const;
    double GetMilliseconds() const;

private:
    std::uint64_t ElapsedTicks() const;

    std::uint64_t start_ = 0;
};
