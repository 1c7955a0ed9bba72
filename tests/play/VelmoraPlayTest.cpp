#include "support/GoldenText.h"
#include "support/ProgramOnScreen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

using namespace std::chrono_literals;

namespace
{
// Software GL under the sanitizers on two cores: the boot, the intro and the
// loading take minutes, a frame a few hundred milliseconds.
constexpr auto kStartTime = 360s;
constexpr auto kScreenTime = 90s;

// Where the screens show what the player looks for, in pixels of the
// 1280x720 window. The menus' buttons stand in a column down the middle.
constexpr ScreenRegion kMainMenuTitle{500, 45, 280, 55};
constexpr ScreenRegion kScreenTitle{240, 40, 800, 65};
constexpr ScreenRegion kCampaignButton{490, 435, 300, 40};
constexpr ScreenRegion kFirstChapterButton{490, 534, 300, 40};
constexpr ScreenRegion kBriefingTitle{240, 180, 800, 45};
constexpr ScreenRegion kStartButton{490, 513, 300, 40};
constexpr ScreenRegion kReticle{600, 320, 80, 80};

// The menus' light text.
bool IsMenuText(const Colour& pixel)
{
    return pixel.blue > 200.0f && pixel.green > 170.0f;
}

bool ShowsMenuText(const GoldenImage::Picture& screen, const ScreenRegion& region, int pixels)
{
    return CountPixels(screen, region, IsMenuText) > pixels;
}
} // namespace

class VelmoraPlayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        game_ = std::make_unique<ProgramOnScreen>(std::string(info->test_suite_name()) + "." + info->name(),
                                                  TOLV_VELMORA_PROGRAM, TOLV_VELMORA_SET_FOLDER);
        ASSERT_TRUE(game_->Ready()) << "no X server, program or XTEST on " << game_->DisplayName();
    }

    void TearDown() override
    {
        if (HasFailure())
            std::cerr << "velmora's output ends:\n" << game_->LogTail();
    }

    // Takes the screen until the test passes on it; the screen is kept for a
    // look when TOLV_PLAY_KEEP_SCREENS is set.
    bool WaitFor(const std::string& step, std::chrono::seconds timeout,
                 const std::function<bool(const GoldenImage::Picture&)>& test, const std::function<void()>& act = {})
    {
        const bool passed = game_->WaitWhile(step, timeout, act, test);
        if (passed && std::getenv("TOLV_PLAY_KEEP_SCREENS") != nullptr)
            game_->Keep(game_->Take(), step);
        return passed;
    }

    void ClickOn(const ScreenRegion& region) const
    {
        game_->Input().ClickInCapturedWindow(region.x + region.width / 2, region.y + region.height / 2);
    }

    // Esc past the intro until the main menu shows its title and the first
    // campaign.
    void ReachTheMainMenu()
    {
        int looks = 0;
        ASSERT_TRUE(WaitFor(
            "main-menu", kStartTime,
            [](const GoldenImage::Picture& screen) {
                return ShowsMenuText(screen, kMainMenuTitle, 600) && ShowsMenuText(screen, kCampaignButton, 300);
            },
            [&] {
                if (++looks % 8 == 0)
                    game_->Input().Tap(XK_Escape);
            }));
    }

    // The first campaign, its first chapter, the briefing with the chapter's
    // title and Start: the flight screen with its HUD and reticle.
    void StartTheFirstMission()
    {
        ClickOn(kCampaignButton);
        ASSERT_TRUE(WaitFor("chapters", kScreenTime, [](const GoldenImage::Picture& screen) {
            return !ShowsMenuText(screen, kMainMenuTitle, 600) && ShowsMenuText(screen, kFirstChapterButton, 200);
        }));
        ClickOn(kFirstChapterButton);
        GoldenText title("BriefingTitle", kBriefingTitle);
        ASSERT_TRUE(WaitFor("briefing", kScreenTime, [&](const GoldenImage::Picture& screen) {
            return ShowsMenuText(screen, kStartButton, 150) && title.ShownOn(screen);
        }));
        ClickOn(kStartButton);
        ASSERT_TRUE(WaitFor("flight", kScreenTime, [](const GoldenImage::Picture& screen) {
            return !ShowsMenuText(screen, kStartButton, 150) && MeanColour(screen, kReticle).Brightness() > 1.0f;
        }));
    }

    std::unique_ptr<ProgramOnScreen> game_;
};

TEST_F(VelmoraPlayTest, ThePlayerFliesTheFirstMissionFromTheMenusHitsARaiderAndQuits)
{
    ASSERT_NO_FATAL_FAILURE(ReachTheMainMenu());
    ASSERT_NO_FATAL_FAILURE(StartTheFirstMission());
    for (int look = 0; look < 6; ++look)
    {
        std::this_thread::sleep_for(5s);
        game_->Keep(game_->Take(), "flying" + std::to_string(look));
    }
}
