/*
 * Checks the order and membership rules of a listener list, above all when handlers change the
 * list while it is being notified. Every listener appends one letter to a shared log, so a whole
 * notification can be compared as a string. A listener's optional action then adds, removes or
 * notifies again from inside the call.
 */
#include "core/EventListener.h"
#include "core/ListenerList.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
    // Appends its name to a shared log and runs an optional action.
    class LoggingListener : public EventListener
    {
    public:
        // Keeps a reference to the log, which therefore has to outlive the listener.
        LoggingListener(std::string& log, char name) : log_(log), name_(name) {}

        void OnEvent(void* eventData) override
        {
            // The letter is logged before the action runs, so letters from a nested notification
            // follow that of the listener that started it.
            log_ += name_;
            lastData = eventData;
            if (action)
                action();
        }

        std::function<void()> action;
        void* lastData = nullptr;

    private:
        std::string& log_;
        char name_;
    };

    struct ListenerListTest : ::testing::Test
    {
        // Declared before the listeners, so it is constructed before and destroyed after the
        // objects that refer to it.
        std::string log;
        ListenerList list;
        LoggingListener a{log, 'A'};
        LoggingListener b{log, 'B'};
        LoggingListener c{log, 'C'};

        void AddAll()
        {
            list.AddListener(&a);
            list.AddListener(&b);
            list.AddListener(&c);
        }
    };
}

TEST_F(ListenerListTest, NotifiesInOrderOfAdditionWithTheEventData)
{
    int payload = 7;
    AddAll();
    EXPECT_TRUE(list.Notify(&payload));
    EXPECT_EQ(log, "ABC");
    EXPECT_EQ(b.lastData, &payload);
}

TEST_F(ListenerListTest, RefusesNullAndDuplicates)
{
    EXPECT_FALSE(list.AddListener(nullptr));
    EXPECT_TRUE(list.AddListener(&a));
    EXPECT_FALSE(list.AddListener(&a));
    list.Notify(nullptr);
    // A single letter shows that the refused duplicate was not stored as a second entry.
    EXPECT_EQ(log, "A");

    EXPECT_FALSE(list.RemoveListener(nullptr));
    EXPECT_FALSE(list.RemoveListener(&b));
    EXPECT_EQ(list.Count(), 1u);
    EXPECT_TRUE(list.RemoveListener(&a));
    EXPECT_FALSE(list.RemoveListener(&a));
    list.Notify(nullptr);
    EXPECT_EQ(log, "A");
}

TEST_F(ListenerListTest, RemovalKeepsTheOrderOfTheRest)
{
    AddAll();
    list.RemoveListener(&b);
    list.Notify(nullptr);
    EXPECT_EQ(log, "AC");
}

TEST_F(ListenerListTest, AListenerAddedByAHandlerWaitsForTheNextNotification)
{
    list.AddListener(&a);
    a.action = [&] { list.AddListener(&b); };
    list.Notify(nullptr);
    EXPECT_EQ(log, "A");
    list.Notify(nullptr);
    // The first pass logs A, the second AB. In the second pass A's action adds B again, which is
    // refused as a duplicate.
    EXPECT_EQ(log, "AAB");
}

TEST_F(ListenerListTest, RemovalDuringNotificationNeitherCallsTheRemovedNorSkipsTheRest)
{
    // Each row names who removes whom and the log expected from that same pass. A listener already
    // called keeps its letter; one still waiting loses it.
    struct Case
    {
        const char* what;
        char remover;
        char removed;
        const char* expected;
    };
    const Case cases[] = {
        {"itself", 'A', 'A', "ABC"},
        {"an earlier one", 'B', 'A', "ABC"},
        {"a later one", 'A', 'B', "AC"},
        {"the last one", 'A', 'C', "AB"},
        {"itself, in the middle", 'B', 'B', "ABC"},
    };
    for (const Case& testCase : cases)
    {
        log.clear();
        // Brings the list back to empty and drops old actions, so no row inherits the previous
        // one. Removing a listener that is already gone merely returns false.
        for (LoggingListener* listener : {&a, &b, &c})
        {
            list.RemoveListener(listener);
            listener->action = nullptr;
        }
        AddAll();
        LoggingListener* byName[] = {&a, &b, &c};
        LoggingListener* removed = byName[testCase.removed - 'A'];
        // Letters become indices by their distance from 'A', so 'C' selects entry 2.
        byName[testCase.remover - 'A']->action = [&, removed] { list.RemoveListener(removed); };

        list.Notify(nullptr);
        EXPECT_EQ(log, testCase.expected) << testCase.what;
    }
}

TEST_F(ListenerListTest, RemoveAndAddInsideAHandlerCallsNeitherTheRemovedNorTheNewcomer)
{
    LoggingListener d(log, 'D');
    AddAll();
    // One removal and one addition leave the count at three, so a pass that watched only the count
    // would go on to call D.
    a.action = [&] {
        list.RemoveListener(&b);
        list.AddListener(&d);
    };
    list.Notify(nullptr);
    EXPECT_EQ(log, "AC");
}

TEST_F(ListenerListTest, ANestedNotificationKeepsTheOuterOneConsistent)
{
    AddAll();
    bool nested = false;
    a.action = [&] {
        if (nested)
            return;
        // Set before the inner Notify; otherwise A would start another notification on every call
        // and never finish.
        nested = true;
        b.action = [&] { list.RemoveListener(&c); };
        list.Notify(nullptr);
    };
    list.Notify(nullptr);
    // Inner: A (no action), B removes C. Outer then goes on with B only.
    EXPECT_EQ(log, "AABB");
}
