#include "support/GoldenText.h"
#include "support/ProgramOnScreen.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

namespace
{
constexpr auto kLayoutTime = 120s;
constexpr auto kReactionTime = 60s;
// The game's first window under the sanitizers, on a loaded machine.
constexpr auto kGameWindowTime = 180s;

// The demo layout in its 800x600 window in the middle of the screen.
constexpr ScreenRegion kPlayBox{360, 260, 240, 64};
constexpr ScreenRegion kPlayCaption{360, 276, 240, 32};
// Its white caption against the green box.
constexpr float kCaptionThreshold = 200.0f;
constexpr ScreenRegion kQuitBox{360, 348, 240, 64};
constexpr ScreenRegion kEnglishBox{360, 428, 112, 48};
constexpr ScreenRegion kGermanBox{488, 428, 112, 48};

bool IsGreen(const Colour& colour)
{
    return colour.green > 100.0f && colour.red < 80.0f && colour.blue < 80.0f;
}

bool IsRed(const Colour& colour)
{
    return colour.red > 90.0f && colour.green < 60.0f && colour.blue < 60.0f;
}

void Click(const ProgramOnScreen& launcher, const ScreenRegion& region)
{
    launcher.Input().ClickAt(region.x + region.width / 2, region.y + region.height / 2);
}
} // namespace

class LauncherPlayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        launcher_ = std::make_unique<ProgramOnScreen>(std::string(info->test_suite_name()) + "." + info->name(),
                                                      TOLV_LAUNCHER_PROGRAM, TOLV_LAUNCHER_SET_FOLDER);
        ASSERT_TRUE(launcher_->Ready()) << "no X server, program or XTEST on " << launcher_->DisplayName();
        ASSERT_TRUE(launcher_->WaitFor("layout", kLayoutTime, [](const GoldenImage::Picture& screen) {
            return IsGreen(MeanColour(screen, kPlayBox)) && IsRed(MeanColour(screen, kQuitBox));
        })) << launcher_->LogTail();
    }

    std::unique_ptr<ProgramOnScreen> launcher_;
};

TEST_F(LauncherPlayTest, GermanTranslatesTheCaptionsAndUnmarksEnglish)
{
    GoldenText english("LauncherPlayEnglish", kPlayCaption, kCaptionThreshold);
    ASSERT_TRUE(launcher_->WaitFor("english", kReactionTime,
                                   [&](const GoldenImage::Picture& screen) { return english.ShownOn(screen); }));
    // The chosen language's button is the green one.
    EXPECT_TRUE(IsGreen(MeanColour(launcher_->Take(), kEnglishBox)));

    Click(*launcher_, kGermanBox);
    GoldenText german("LauncherPlayGerman", kPlayCaption, kCaptionThreshold);
    EXPECT_TRUE(launcher_->WaitFor("german", kReactionTime, [&](const GoldenImage::Picture& screen) {
        return !IsGreen(MeanColour(screen, kEnglishBox)) && !english.Matches(screen) && german.ShownOn(screen);
    }));
}

TEST_F(LauncherPlayTest, PlayStartsTheGameInItsFolder)
{
    Click(*launcher_, kPlayBox);
    std::optional<pid_t> game;
    ASSERT_TRUE(launcher_->WaitFor("game-window", kGameWindowTime, [&](const GoldenImage::Picture&) {
        game = launcher_->Screen().WindowProcess("Velmora");
        return game.has_value();
    })) << launcher_->LogTail();
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::read_symlink("/proc/" + std::to_string(*game) + "/cwd", error);
    EXPECT_EQ(folder, std::filesystem::canonical(TOLV_VELMORA_SET_FOLDER));
    // The game is the launcher's child: ended by its PID, the launcher reaps it.
    kill(*game, SIGTERM);
    for (int wait = 0; wait < 300 && launcher_->Screen().WindowShown("Velmora"); ++wait)
        std::this_thread::sleep_for(100ms);
    if (launcher_->Screen().WindowShown("Velmora"))
        kill(*game, SIGKILL);
    EXPECT_TRUE(launcher_->Process().Running());
}
