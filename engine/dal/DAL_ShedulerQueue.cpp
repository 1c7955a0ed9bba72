/*
 * Moves tickets from the shared submission queue into a plain pending list, where they are
 * ordered, popped and removed. A ticket can be popped or removed only after TakeSubmissions has
 * moved it over.
 */
#include "dal/DAL_ShedulerQueue.h"

#include <algorithm>
#include <utility>

void DAL_ShedulerQueue::TakeSubmissions()
{
    DAL_ShedulerTicket* ticket = nullptr;
    while (submissions_.TryPop(ticket))
        pending_.push_back(ticket);
}

// One pass does not sort fully: priorities 5, 4, 3 become 4, 3, 5, so 4 is popped before 3. Equal
// priorities keep their order.
void DAL_ShedulerQueue::BubblePass()
{
    for (std::size_t i = 0; i + 1 < pending_.size(); ++i)
        if (pending_[i]->GetPriority() > pending_[i + 1]->GetPriority())
            std::swap(pending_[i], pending_[i + 1]);
}

DAL_ShedulerTicket* DAL_ShedulerQueue::PopFirst()
{
    if (pending_.empty())
        return nullptr;
    DAL_ShedulerTicket* first = pending_.front();
    pending_.erase(pending_.begin());
    return first;
}

bool DAL_ShedulerQueue::Remove(const DAL_ShedulerTicket* ticket)
{
    const auto found = std::find(pending_.begin(), pending_.end(), ticket);
    if (found == pending_.end())
        return false;
    pending_.erase(found);
    return true;
}
