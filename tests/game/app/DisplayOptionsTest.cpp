/*
 * Checks the steps of an options screen for monitor, resolution, 3D view mode, detail, full screen
 * and vertical sync against a real Application and a made-up monitor list. A test puts settings
 * into the shared app, calls one step on a fresh DisplayOptions, then compares the returned text
 * with the settings now in app. Saving is followed through the save count, or by a second
 * Application that loads the written file. The last test replaces the made-up list with the one
 * SDL's dummy display gives.
 */
#include "game/app/DisplayOptions.h"

#include "app/Application.h"
#include "app/ApplicationFlags.h"
#include "dal/DAL_DisplayModes.h"

#include "support/HeadlessSdl.h"
#include "support/SaveFolderSandbox.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace
{
    MonitorRecord DisplayMonitor(const char* name, std::vector<DisplayModeSize> modes)
    {
        MonitorRecord monitor;
        monitor.name = String(name);
        monitor.modes = std::move(modes);
        return monitor;
    }

    // Two monitors whose modes come largest first, as the display layer
    // lists them; app.ini goes to the sandbox's configuration folder.
    class DisplayOptionsTest : public SaveFolderSandbox
    {
    protected:
        // Built anew for each call, so a test may change app or monitors between two calls and the
        // next step starts from the new state.
        DisplayOptions Options() { return DisplayOptions(app, monitors); }

        void SetSize(std::int32_t width, std::int32_t height)
        {
            app.SetSetting(ApplicationSetting::kWidth, width);
            app.SetSetting(ApplicationSetting::kHeight, height);
        }

        // Gives the stored size in the same "1280x720" form that StepResolution returns, so one
        // literal checks both the shown text and the settings.
        std::string Size() const
        {
            return std::to_string(app.GetSetting(ApplicationSetting::kWidth)) + "x" +
                   std::to_string(app.GetSetting(ApplicationSetting::kHeight));
        }

        Application app;
        std::vector<MonitorRecord> monitors{
            DisplayMonitor("#1 - offscreen - desk", {{1920, 1080}, {1280, 720}, {1024, 768}}),
            DisplayMonitor("#1 - offscreen - wall", {{2560, 1440}, {1920, 1080}}),
        };
    };
}

// The list is walked from its end: 1024x768, 1280x720, 1920x1080. From 1280x720, the second mode,
// a step of 5 would pass the end and is held at 1920x1080. With 800x600 the smallest mode is the
// starting point, so +1 gives 1280x720, while -1 stays on 1024x768 but still writes it over the
// 800x600.
TEST_F(DisplayOptionsTest, ResolutionStepsThroughTheModesSmallestFirstAndStopsAtTheEnds)
{
    const struct
    {
        std::int32_t width;
        std::int32_t height;
        std::int32_t step;
        const char* shown;
    } cases[] = {
        {1024, 768, 1, "1280x720"},
        {1920, 1080, 1, "1920x1080"},
        {1024, 768, -1, "1024x768"},
        {1280, 720, 5, "1920x1080"},
        // A size the monitor does not offer counts as its first mode.
        {800, 600, 1, "1280x720"},
        {800, 600, -1, "1024x768"},
    };
    for (const auto& entry : cases)
    {
        SetSize(entry.width, entry.height);
        EXPECT_STREQ(Options().StepResolution(entry.step).CStr(), entry.shown) << entry.width << " " << entry.step;
        EXPECT_EQ(Size(), entry.shown);
    }
}

TEST_F(DisplayOptionsTest, ResolutionWithoutAStepOnlyTellsTheSizeAndSavesNothing)
{
    // A size the monitor lacks, so the text and the stored size can differ: a step of 0 names the
    // mode the size counts as and leaves 800x600 in place.
    SetSize(800, 600);
    const std::uint32_t saves = app.GetSaveCount();
    EXPECT_STREQ(Options().StepResolution(0).CStr(), "1024x768");
    EXPECT_EQ(Size(), "800x600");
    EXPECT_EQ(app.GetSaveCount(), saves);

    Options().StepResolution(1);
    // One step saves once, although it writes both a width and a height.
    EXPECT_EQ(app.GetSaveCount(), saves + 1);
}

TEST_F(DisplayOptionsTest, ResolutionFollowsTheChosenMonitorOrTheFirstForAnUnknownOne)
{
    // On the second monitor 1920x1080 is the smaller of two modes, so one step reaches 2560x1440
    // and stores it. Adapter 7 is past the end of the list and the first monitor is used. It has
    // no 2560x1440, so the size counts as 1024x768 and the step gives 1280x720.
    SetSize(1920, 1080);
    app.SetSetting(ApplicationSetting::kAdapter, 1);
    EXPECT_STREQ(Options().StepResolution(1).CStr(), "2560x1440");
    app.SetSetting(ApplicationSetting::kAdapter, 7);
    EXPECT_STREQ(Options().StepResolution(1).CStr(), "1280x720");
}

TEST_F(DisplayOptionsTest, ResolutionChangesNothingWithoutMonitorsOrModes)
{
    SetSize(800, 600);
    // Both empty cases must return before anything is written: no monitor at all, and a monitor
    // whose mode list is empty. The save count of 0 at the end also shows that SetSize alone saves
    // nothing.
    monitors.clear();
    EXPECT_TRUE(Options().StepResolution(1).IsEmpty());
    monitors.push_back(DisplayMonitor("#1 - none - blank", {}));
    EXPECT_TRUE(Options().StepResolution(1).IsEmpty());
    EXPECT_EQ(Size(), "800x600");
    EXPECT_EQ(app.GetSaveCount(), 0u);
}

TEST_F(DisplayOptionsTest, ResolutionThatCannotBeReadFallsBackToTheStandardSize)
{
    // Smallest first, the step goes from 640x480 to 1024x0. The height of 0 must not reach the
    // settings, so 1024x768 is stored instead.
    monitors = {DisplayMonitor("#1 - broken - zero", {{1024, 0}, {640, 480}})};
    SetSize(640, 480);
    Options().StepResolution(1);
    EXPECT_EQ(Size(), "1024x768");
}

// A change of monitor does more than write the adapter: it also takes the first listed mode of the
// new monitor, here 2560x1440, and turns full screen on. The old 1024x768 is not carried over.
TEST_F(DisplayOptionsTest, AnotherMonitorIsTakenInFullScreenAtItsLargestMode)
{
    SetSize(1024, 768);
    EXPECT_STREQ(Options().StepMonitor(1).CStr(), "#1 - offscreen - wall");
    EXPECT_EQ(app.GetSetting(ApplicationSetting::kAdapter), 1);
    EXPECT_EQ(Size(), "2560x1440");
    EXPECT_TRUE(app.TestFlag(ApplicationFlag::kFullScreen));

    // The saved file gives the next start the same choice.
    Application next;
    ASSERT_TRUE(next.LoadIni());
    EXPECT_EQ(next.GetSetting(ApplicationSetting::kAdapter), 1);
    EXPECT_EQ(next.GetSetting(ApplicationSetting::kWidth), 2560);
    EXPECT_EQ(next.GetSetting(ApplicationSetting::kHeight), 1440);
    EXPECT_TRUE(next.TestFlag(ApplicationFlag::kFullScreen));
}

TEST_F(DisplayOptionsTest, StayingOnTheSameMonitorKeepsTheSizeAndTheWindow)
{
    // Starts on the last monitor, so a step of 3 is held at index 1. Since the monitor does not
    // change, neither the size nor the full screen flag may be touched, just as with a step of 0.
    app.SetSetting(ApplicationSetting::kAdapter, 1);
    SetSize(1024, 768);
    EXPECT_STREQ(Options().StepMonitor(3).CStr(), "#1 - offscreen - wall");
    EXPECT_STREQ(Options().StepMonitor(0).CStr(), "#1 - offscreen - wall");
    EXPECT_EQ(Size(), "1024x768");
    EXPECT_FALSE(app.TestFlag(ApplicationFlag::kFullScreen));

    // Without monitors the text is empty and the adapter setting keeps its value, rather than
    // being pulled to 0.
    monitors.clear();
    EXPECT_TRUE(Options().StepMonitor(-1).IsEmpty());
    EXPECT_EQ(app.GetSetting(ApplicationSetting::kAdapter), 1);
}

// A step of 0 leaves even an out-of-range setting alone, so 9 and -4 stay stored. With a real step
// the setting is brought into 0 to 3 first and then moved: 9 with -1 counts as 3 and becomes 2.
// Clamping after the move would give 8 and then 3.
TEST_F(DisplayOptionsTest, ViewModeStaysWithinItsFourChoices)
{
    const struct
    {
        std::int32_t setting;
        std::int32_t step;
        std::int32_t chosen;
    } cases[] = {{0, 1, 1}, {3, 1, 3}, {0, -1, 0}, {1, 2, 3}, {9, 0, 9}, {9, -1, 2}, {-4, 0, -4}};
    for (const auto& entry : cases)
    {
        app.SetSetting(ApplicationSetting::kStereoMode, entry.setting);
        const char* key = Options().Step3DViewMode(entry.step);
        EXPECT_EQ(app.GetSetting(ApplicationSetting::kStereoMode), entry.chosen) << entry.setting << " " << entry.step;
        // The key is picked from the clamped value, so a stored 9 shows the last key and -4 the
        // first, and the table is not read out of bounds.
        const std::int32_t shown = std::clamp(entry.chosen, 0, 3);
        EXPECT_STREQ(key, DisplayOptions::kViewModeKeys[shown]);
    }
}

// Levels run from 1, low, to 4, very high, and a quality of 0 counts as 4: 0 with -3 becomes 1.
// The two lower levels store an HDR kind of 1, the two upper ones 2. The case 1 with -1 cannot go
// lower, yet it still writes the HDR kind of its level.
TEST_F(DisplayOptionsTest, DetailFollowsTheQualityAndAStepSetsBothSettingsOfItsLevel)
{
    const struct
    {
        std::int32_t quality;
        std::int32_t step;
        const char* shown;
        std::int32_t hdrKind;
    } cases[] = {
        // No quality setting is the game's own, the highest level.
        {0, 0, "translateDetailVeryHigh", 2},
        {0, -3, "translateDetailLow", 1},
        {4, -2, "translateDetailMedium", 1},
        {1, 2, "translateDetailHigh", 2},
        {2, 9, "translateDetailVeryHigh", 2},
        {1, -1, "translateDetailLow", 1},
        {9, 0, "translateDetailVeryHigh", 2},
    };
    for (const auto& entry : cases)
    {
        app.SetSetting(ApplicationSetting::kQuality, entry.quality);
        // Reset to 2 before each case, so a 1 found afterwards must come from the step.
        app.SetSetting(ApplicationSetting::kHdrKind, 2);
        EXPECT_STREQ(Options().StepDetail(entry.step), entry.shown) << entry.quality << " " << entry.step;
        EXPECT_EQ(app.GetSetting(ApplicationSetting::kHdrKind), entry.hdrKind) << entry.quality << " " << entry.step;
    }
    // A step is saved; the next start reads the level's two settings.
    app.SetSetting(ApplicationSetting::kQuality, 3);
    // From quality 3 down two levels is 1, whose HDR kind is 1. Both values must be in the file
    // for the new Application to read them.
    Options().StepDetail(-2);
    Application next;
    ASSERT_TRUE(next.LoadIni());
    EXPECT_EQ(next.GetSetting(ApplicationSetting::kQuality), 1);
    EXPECT_EQ(next.GetSetting(ApplicationSetting::kHdrKind), 1);
}

TEST_F(DisplayOptionsTest, FullScreenAndVerticalSyncFlipAndAreSaved)
{
    // Sync is set beforehand so that the two flips go opposite ways, full screen on and sync off.
    // SetFlag does not save, so the count of 2 at the end is one save per toggle.
    app.SetFlag(ApplicationFlag::kVSync, true);
    Options().ToggleFullScreen();
    Options().ToggleVSync();
    Application next;
    ASSERT_TRUE(next.LoadIni());
    EXPECT_TRUE(next.TestFlag(ApplicationFlag::kFullScreen));
    EXPECT_FALSE(next.TestFlag(ApplicationFlag::kVSync));
    EXPECT_EQ(app.GetSaveCount(), 2u);
}

TEST_F(DisplayOptionsTest, TheDisplayLayersMonitorsAreOffered)
{
    // Must come before the modes are listed, so that SDL offers its dummy display instead of a
    // real one.
    UseHeadlessSdl();
    monitors = EnumerateDisplayModes();
    SetSize(640, 480);
    EXPECT_STREQ(Options().StepMonitor(0).CStr(), "#1 - dummy - 0");
    EXPECT_STREQ(Options().StepResolution(1).CStr(), "1024x768");
    EXPECT_EQ(Size(), "1024x768");
    // SDL's hints belong to the whole process, so they are put back for the tests that follow. The
    // checks above are EXPECTs, which let a failed test still get here.
    SDL_ResetHints();
    ForgetDisplayModes();
}
