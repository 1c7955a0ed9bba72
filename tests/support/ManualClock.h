#pragma once

#include "dal/QueryMilliseconds.h"

#include <atomic>
#include <cstdint>

// The device clock for one test: it stands still until the test moves it.
// Each clock starts well past where the previous one stopped.
class ManualClock
{
public:
    static constexpr std::uint64_t kStartStep = 1000000;

    ManualClock()
    {
        now_.fetch_add(kStartStep);
        DAL_SetMillisecondsSource(&Read);
    }
    ~ManualClock() { DAL_SetMillisecondsSource(nullptr); }
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    void Advance(std::uint64_t milliseconds) { now_.fetch_add(milliseconds); }
    std::uint64_t Now() const { return now_.load(); }
    std::uint32_t Stamp() const { return static_cast<std::uint32_t>(now_.load()); }

private:
    static std::uint64_t Read() { return now_.load(); }

    static inline std::atomic<std::uint64_t> now_{0};
};
