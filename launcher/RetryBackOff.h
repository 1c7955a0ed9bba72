#pragma once

#include <chrono>
#include <cstdint>

// When to ask a server again after it refused: a second after the first
// refusal, then after twice the previous pause, up to a minute. A server
// that refuses at once is so asked at most once a second, and ever more
// rarely.
class RetryBackOff
{
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds kFirstPause{1};
    static constexpr std::chrono::seconds kLongestPause{60};

    // The request refused at this moment.
    void Refused(Clock::time_point now);
    // No refusal waits for its pause to pass.
    bool IsDue(Clock::time_point now) const;
    // Whole seconds until the next request, rounded up; 0 when it is due.
    std::uint32_t SecondsLeft(Clock::time_point now) const;
    // A server that gave what was asked starts the pauses afresh.
    void Reset();

private:
    std::chrono::seconds nextPause_ = kFirstPause;
    Clock::time_point due_{};
    bool waiting_ = false;
};
