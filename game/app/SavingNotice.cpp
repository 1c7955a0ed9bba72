/*
 * Decides whether the saving notice shows from two indicator words and a timer started when a hold
 * is first seen.
 */
#include "game/app/SavingNotice.h"

bool SavingNotice::IsShown(std::int32_t on, std::atomic<std::int32_t>& hold, double now)
{
    const bool holding = hold.load(std::memory_order_acquire) != 0;
    if (on == 0 && !holding)
        return false;
    if (holding)
    {
        if (!holdStart_)
            holdStart_ = now;
        // Exactly 3.5 seconds still shows.
        if (now - *holdStart_ > kHoldSeconds)
        {
            hold.store(0, std::memory_order_release);
            holdStart_.reset();
            return false;
        }
    }
    return true;
}
