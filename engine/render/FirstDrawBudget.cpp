/*
 * Tracks by address which drawers have already drawn: those pass freely, while each new one takes
 * a slot of the frame's limit.
 */
#include "render/FirstDrawBudget.h"

void FirstDrawBudget::Limit(std::int32_t firstDraws)
{
    remaining_ = firstDraws;
    heldBack_ = false;
}

bool FirstDrawBudget::AdmitDrawer(const void* drawer)
{
    if (drawn_.count(drawer) != 0)
        return true;
    if (remaining_ == 0)
    {
        heldBack_ = true;
        return false;
    }
    // A negative remainder means no limit and is not counted down.
    if (remaining_ > 0)
        --remaining_;
    drawn_.insert(drawer);
    return true;
}
