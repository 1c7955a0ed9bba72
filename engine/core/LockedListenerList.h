#pragma once

#include "core/CriticalSection.h"
#include "core/ListenerList.h"

// A listener list that one thread may change while another notifies it, as
// a service's worker does with the lists the game registers with. Changes
// and notifications take turns under one re-entrant lock, so a handler may
// still add, remove or notify on its own thread.
class LockedListenerList : public ListenerList
{
public:
    LockedListenerList() { lock_.Create(); }

    bool AddListener(EventListener* listener) override;
    bool RemoveListener(EventListener* listener) override;
    bool Notify(void* eventData) override;

private:
    CriticalSection lock_;
};
