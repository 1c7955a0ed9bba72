#pragma once

#include "core/LockFreeQueue.h"
#include "dal/DAL_ShedulerTicket.h"

#include <vector>

// The loader's jobs: submissions from any thread, and the pending list that
// only the loader thread touches. One bubble pass per step moves an urgent
// job one place forward, so ordering costs stay linear.
class DAL_ShedulerQueue
{
public:
    // Any thread. False when the submission could not be stored.
    bool Push(DAL_ShedulerTicket* ticket) { return submissions_.Push(ticket); }

    // Loader thread only from here on.
    void TakeSubmissions();
    void BubblePass();
    // Removes and returns the first pending ticket; null when none.
    DAL_ShedulerTicket* PopFirst();
    // Removes the ticket wherever it waits; false when it is not pending.
    bool Remove(const DAL_ShedulerTicket* ticket);
    bool HasPending() const { return !pending_.empty(); }
    const std::vector<DAL_ShedulerTicket*>& GetPending() const { return pending_; }

private:
    LockFreeQueue<DAL_ShedulerTicket*> submissions_;
    std::vector<DAL_ShedulerTicket*> pending_;
};
