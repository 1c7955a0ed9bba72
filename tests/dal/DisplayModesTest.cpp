/*
 * Checks how SDL's displays and modes become monitor records. Hand-made displays cover the pure
 * steps: removing repeated sizes, building names and ids, choosing the primary display and cutting
 * long names. The real enumeration then runs on SDL's dummy driver, where the single display is
 * known in advance, and the supported-mode query is asked about that same display.
 */
#include "dal/DAL_DisplayModes.h"
#include "dal/QueryMilliseconds.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

namespace
{
// Gives a 1920 x 1080 display with no modes; a test that needs modes adds them afterwards.
SdlDisplays::Display MakeDisplay(std::int32_t index, std::int32_t left, std::int32_t top, std::int32_t refreshRate)
{
    SdlDisplays::Display display;
    display.index = index;
    display.name = "screen" + std::to_string(index);
    display.left = left;
    display.top = top;
    display.width = 1920;
    display.height = 1080;
    display.refreshRate = refreshRate;
    return display;
}
} // namespace

TEST(DisplayModesTest, ModeSizesAreDistinctInFirstSeenOrderWithoutZeroWidths)
{
    // Sizes are compared without the refresh rate, so the six entries shrink to two: the 50 and 30
    // Hz repeats go, and so does the zero-width entry.
    const std::vector<SdlDisplays::Mode> modes = {
        {1920, 1080, 60}, {1920, 1080, 50}, {1280, 720, 60}, {0, 0, 0}, {1920, 1080, 30}, {1280, 720, 50},
    };
    EXPECT_EQ(DAL_DistinctModeSizes(modes), (std::vector<DisplayModeSize>{{1920, 1080}, {1280, 720}}));
}

// The second display of SDL's list is missing (its bounds were unreadable):
// ids keep SDL's indices.
TEST(DisplayModesTest, RecordsNameTheDriverAndKeepDisplayIndicesInTheirIds)
{
    // The first display lies left of the origin and has refresh rate 0. It must come out as not
    // primary with a rate of 60, while the second, at 0,0, is primary despite its later place.
    std::vector<SdlDisplays::Display> displays = {MakeDisplay(0, -1920, 0, 0), MakeDisplay(2, 0, 0, 75)};
    displays[1].modes = {{1920, 1080, 75}, {1920, 1080, 60}};
    const std::vector<MonitorRecord> records = DAL_MakeMonitorRecords(displays, "x11");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_STREQ(records[0].name.CStr(), "#1 - x11 - screen0");
    EXPECT_EQ(records[0].displayId, 0);
    EXPECT_EQ(records[0].left, -1920);
    EXPECT_FALSE(records[0].primary);
    EXPECT_DOUBLE_EQ(records[0].refreshRate, 60.0);
    EXPECT_STREQ(records[1].name.CStr(), "#1 - x11 - screen2");
    // The display index sits above the low 16 bits: 2 << 16 is 131072, and DAL_DisplayOutput gets
    // the 2 back.
    EXPECT_EQ(records[1].displayId, 2 << 16);
    EXPECT_EQ(DAL_DisplayOutput(records[1].displayId), 2u);
    EXPECT_TRUE(records[1].primary);
    EXPECT_DOUBLE_EQ(records[1].refreshRate, 75.0);
    EXPECT_EQ(records[1].modes, (std::vector<DisplayModeSize>{{1920, 1080}}));
}

TEST(DisplayModesTest, LongNamesAreCutAtACharacterBoundary)
{
    SdlDisplays::Display display = MakeDisplay(0, 0, 0, 60);
    // 254 ASCII bytes, then a two-byte character across the 255-byte limit.
    display.name = std::string(254, 'a') + "\xC3\xA9" + "tail";
    // The character would end at byte 256, so both its bytes are dropped along with the tail. The
    // limit applies to the display's own name; the 11-byte prefix comes on top.
    const std::vector<MonitorRecord> records = DAL_MakeMonitorRecords({display}, "drv");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(std::string(records[0].name.CStr()), "#1 - drv - " + std::string(254, 'a'));
}

TEST(DisplayModesTest, TheDummyDriverListsOneDisplay)
{
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    const std::vector<MonitorRecord> monitors = EnumerateDisplayModes();
    ASSERT_EQ(monitors.size(), 1u);
    const MonitorRecord& monitor = monitors[0];
    EXPECT_STREQ(monitor.name.CStr(), "#1 - dummy - 0");
    EXPECT_EQ(monitor.displayId, 0);
    EXPECT_EQ(monitor.width, 1024);
    EXPECT_EQ(monitor.height, 768);
    EXPECT_TRUE(monitor.primary);
    EXPECT_DOUBLE_EQ(monitor.refreshRate, 60.0);
    EXPECT_EQ(monitor.modes, (std::vector<DisplayModeSize>{{1024, 768}}));
    // Built once: a second call gives the same list.
    EXPECT_EQ(EnumerateDisplayModes()[0].modes, monitor.modes);

    // Width and height must both match a listed mode: 769 is refused for one line too many. The
    // third query asks for output 1, which the dummy driver does not have.
    EXPECT_TRUE(DAL_DX11_IsDisplayModeSupported(0, 1024, 768));
    EXPECT_FALSE(DAL_DX11_IsDisplayModeSupported(0, 1024, 769));
    EXPECT_FALSE(DAL_DX11_IsDisplayModeSupported(DAL_MakeDisplayId(0, 1), 1024, 768));
    SDL_ResetHints();
}

TEST(DisplayModesTest, MillisecondsNeverRunBackwards)
{
    const std::uint64_t first = QueryMilliseconds();
    // Equal values pass, as both calls can fall within the same millisecond.
    EXPECT_GE(QueryMilliseconds(), first);
}
