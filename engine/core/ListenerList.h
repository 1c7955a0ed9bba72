#pragma once

#include <cstddef>
#include <vector>

class EventListener;

// The listeners of one kind of event, called in the order they were added.
// The list does not own its listeners. Not locked: a source changes and
// notifies its lists on its own thread (LockedListenerList where another
// thread changes them).
class ListenerList
{
public:
    ListenerList() = default;
    virtual ~ListenerList() = default;
    ListenerList(const ListenerList&) = delete;
    ListenerList& operator=(const ListenerList&) = delete;

    // False for null or for a listener already in the list.
    virtual bool AddListener(EventListener* listener);
    // False for null or for a listener not in the list.
    virtual bool RemoveListener(EventListener* listener);
    // Calls the listeners present when it starts. Listeners added by a handler
    // wait for the next notification; a listener removed by a handler is not
    // called any more, and no listener that stays is skipped.
    virtual bool Notify(void* eventData);

    std::size_t Count() const { return listeners_.size(); }

private:
    // One per notification in progress (handlers may notify the same list
    // again); removals shift the indices of every one of them.
    struct NotifyCursor
    {
        std::size_t next;
        std::size_t end;
        NotifyCursor* outer;
    };

    std::vector<EventListener*> listeners_;
    NotifyCursor* cursors_ = nullptr;
};
