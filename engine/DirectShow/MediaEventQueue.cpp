/*
 * A locked first-in, first-out queue that hands events from posting threads to a caller that may
 * block for them. Post wakes waiters under the same mutex that guards the deque.
 */
#include "DirectShow/MediaEventQueue.h"

#include <chrono>

namespace DirectShow
{
void MediaEventQueue::Post(std::int32_t code, std::intptr_t param1, std::intptr_t param2)
{
    std::lock_guard<std::mutex> guard(mutex_);
    events_.push_back({code, param1, param2});
    posted_.notify_all();
}

void MediaEventQueue::Clear()
{
    std::lock_guard<std::mutex> guard(mutex_);
    events_.clear();
}

Result MediaEventQueue::GetEvent(std::int32_t* code, std::intptr_t* param1, std::intptr_t* param2,
                                 std::int32_t timeoutMs)
{
    if (code == nullptr || param1 == nullptr || param2 == nullptr)
        return E_POINTER;
    std::unique_lock<std::mutex> lock(mutex_);
    // A negative timeout waits without limit, and the comma expression then yields true; zero only
    // tests the queue. The predicate covers spurious wake-ups.
    const bool any = timeoutMs < 0 ? (posted_.wait(lock, [this] { return !events_.empty(); }), true)
                                   : posted_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                                      [this] { return !events_.empty(); });
    if (!any)
        return E_ABORT;
    const Event event = events_.front();
    events_.pop_front();
    *code = event.code;
    *param1 = event.param1;
    *param2 = event.param2;
    return S_OK;
}
} // namespace DirectShow
