/*
 * Turns a requested wait into one that fits the time left, measured on the steady clock from this
 * program's start.
 */
#include "PlayTimeBudget.h"

#include <algorithm>

namespace
{
// The program's start, as near as a static object's construction gets.
const std::chrono::steady_clock::time_point kProgramStart = std::chrono::steady_clock::now();
constexpr std::chrono::seconds kBudget = std::chrono::seconds(TOLV_PLAY_TIMEOUT_SECONDS) - PlayTimeBudget::kEnding;
} // namespace

std::chrono::milliseconds PlayTimeBudget::Left(std::chrono::milliseconds wanted)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(kProgramStart + kBudget -
                                                                            std::chrono::steady_clock::now());
    // With 10 s left, a wanted 30 s becomes 10 s; past the budget it becomes zero, never negative.
    return std::clamp(left, std::chrono::milliseconds::zero(), wanted);
}
