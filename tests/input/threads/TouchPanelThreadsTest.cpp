#include "input/TouchPanel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// Points come from another thread while the main thread updates and reads:
// every point is seen exactly once, in the producer's order.
TEST(TouchPanelThreadsTest, PointsFromAnotherThreadArriveOnceInOrder)
{
    TouchPanel panel;
    panel.Init();
    constexpr std::uint32_t kPoints = 20000;
    std::atomic<bool> done{false};

    std::thread producer([&] {
        for (std::uint32_t id = 1; id <= kPoints; ++id)
            panel.AddTouchPoint(id, 0, id, id, TouchPoint::kTouching, 0, 0);
        done.store(true);
    });

    std::uint64_t expected = 1;
    bool ordered = true;
    bool finished = false;
    while (!finished)
    {
        finished = done.load();
        panel.Update(0.001f);
        for (const TouchPoint& point : panel.GetTouchPoints())
            ordered = ordered && point.id == expected++;
        panel.IsActive();
    }
    producer.join();
    panel.Update(0.001f);
    for (const TouchPoint& point : panel.GetTouchPoints())
        ordered = ordered && point.id == expected++;

    EXPECT_TRUE(ordered);
    EXPECT_EQ(expected, kPoints + 1u);
}
