#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

// When the saving notice shows: while the save manager saves, and for a
// while after it stops, so a quick save is still seen.
class SavingNotice
{
public:
    static constexpr double kHoldSeconds = 3.5;

    // on and hold are the game's indicator words; a hold that ran out is
    // cleared here. now: seconds of a steady clock.
    bool IsShown(std::int32_t on, std::atomic<std::int32_t>& hold, double now);

private:
    std::optional<double> holdStart_;
};
