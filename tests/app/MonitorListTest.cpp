/*
 * Checks monitor enumeration under SDL's dummy video driver, which offers one display, including
 * lookup by id, refilling and clearing of the shared list.
 */
#include "app/MonitorList.h"
#include "support/HeadlessSdl.h"

#include <gtest/gtest.h>

#include <string>

TEST(MonitorListTest, ListsTheDisplaysAndFindsThemById)
{
    UseHeadlessSdl();
    const std::vector<MonitorInfo>* monitors = EnumerateMonitors();
    ASSERT_NE(monitors, nullptr);
    ASSERT_EQ(monitors->size(), 1u);
    const MonitorInfo& only = monitors->front();
    EXPECT_TRUE(only.primary);
    EXPECT_GT(only.width, 0);
    // Searching backwards from position 0 tests for a prefix, so the rest of the name may vary.
    EXPECT_EQ(std::string(only.name.CStr()).rfind("#1 - dummy - ", 0), 0u);

    EXPECT_EQ(FindMonitor(only.displayId), &only);
    EXPECT_EQ(FindMonitor(only.displayId + (1 << 16)), nullptr);
    // Enumerating again refills rather than appends.
    ASSERT_NE(EnumerateMonitors(), nullptr);
    EXPECT_EQ(EnumerateMonitors()->size(), 1u);

    ClearMonitors();
    EXPECT_EQ(FindMonitor(only.displayId), nullptr);
}
