/*
 * Keeps an ordered list of listeners that handlers may change during a notification. Each running
 * Notify links a cursor from its own stack into cursors_, and RemoveListener walks that chain to
 * correct the indices.
 */
#include "core/ListenerList.h"

#include "core/EventListener.h"

#include <algorithm>

bool ListenerList::AddListener(EventListener* listener)
{
    if (listener == nullptr || std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end())
        return false;
    listeners_.push_back(listener);
    return true;
}

bool ListenerList::RemoveListener(EventListener* listener)
{
    if (listener == nullptr)
        return false;
    auto found = std::find(listeners_.begin(), listeners_.end(), listener);
    if (found == listeners_.end())
        return false;
    const std::size_t removed = static_cast<std::size_t>(found - listeners_.begin());
    listeners_.erase(found);
    for (NotifyCursor* cursor = cursors_; cursor != nullptr; cursor = cursor->outer)
    {
        // The entries behind the removed one slide down a place. With next 2 and end 4, removing
        // index 1 gives 1 and 3, so the listener that was at index 2 is still called next.
        if (removed < cursor->next)
            --cursor->next;
        // Listeners added since the start sit at end or beyond, and removing one of them leaves
        // end as it is.
        if (removed < cursor->end)
            --cursor->end;
    }
    return true;
}

bool ListenerList::Notify(void* eventData)
{
    NotifyCursor cursor{0, listeners_.size(), cursors_};
    cursors_ = &cursor;
    // Unregisters the cursor also when a handler throws.
    struct Unregister
    {
        NotifyCursor*& head;
        NotifyCursor& cursor;
        ~Unregister() { head = cursor.outer; }
    } unregister{cursors_, cursor};

    while (cursor.next < cursor.end)
    {
        // Read afresh each step: a handler may have grown or shrunk the list.
        EventListener* listener = listeners_[cursor.next++];
        listener->OnEvent(eventData);
    }
    return true;
}
