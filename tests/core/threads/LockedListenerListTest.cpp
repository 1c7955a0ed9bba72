#include "core/EventListener.h"
#include "core/LockedListenerList.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
    class CountingListener : public EventListener
    {
    public:
        void OnEvent(void*) override { calls.fetch_add(1, std::memory_order_relaxed); }

        std::atomic<int> calls{0};
    };

    // Removes itself from the list it is called by: the thread that
    // notifies changes the list too.
    class LeavingListener : public EventListener
    {
    public:
        explicit LeavingListener(ListenerList& list) : list_(list) {}
        void OnEvent(void*) override { list_.RemoveListener(this); }

    private:
        ListenerList& list_;
    };
}

// A service's worker notifies while the game adds and removes its listeners;
// once RemoveListener has returned, the listener is called no more.
TEST(LockedListenerList, ChangesFromAnotherThreadTakeTurnsWithNotifications)
{
    LockedListenerList list;
    CountingListener staying;
    CountingListener coming;
    list.AddListener(&staying);

    std::atomic<bool> stop{false};
    std::thread worker([&] {
        while (!stop.load(std::memory_order_acquire))
            list.Notify(nullptr);
    });
    for (int round = 0; round < 2000; ++round)
    {
        ASSERT_TRUE(list.AddListener(&coming));
        ASSERT_TRUE(list.RemoveListener(&coming));
    }
    const int callsAfterRemoval = coming.calls.load();
    while (staying.calls.load() == 0)
        std::this_thread::yield();
    stop.store(true, std::memory_order_release);
    worker.join();

    EXPECT_EQ(coming.calls.load(), callsAfterRemoval);
    EXPECT_GT(staying.calls.load(), 0);
    EXPECT_EQ(list.Count(), 1u);
}

TEST(LockedListenerList, AHandlerMayChangeTheListItIsCalledBy)
{
    LockedListenerList list;
    LeavingListener leaving(list);
    CountingListener after;
    list.AddListener(&leaving);
    list.AddListener(&after);

    list.Notify(nullptr);
    list.Notify(nullptr);

    EXPECT_EQ(after.calls.load(), 2);
    EXPECT_EQ(list.Count(), 1u);
}
