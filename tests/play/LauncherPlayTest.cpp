#include "support/GoldenText.h"
#include "support/LauncherLayoutOnScreen.h"
#include "support/ProgramOnScreen.h"

#include "launcher/LauncherSampleLayout.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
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

using namespace LauncherLayoutOnScreen;
// The white caption against the green box.
constexpr float kCaptionThreshold = 200.0f;

void Click(const ProgramOnScreen& launcher, const ScreenRegion& region)
{
    launcher.Input().ClickAt(region.x + region.width / 2, region.y + region.height / 2);
}

// A caption's ink across its box, gaps and all.
int InkWidth(const GoldenImage::Picture& screen, const ScreenRegion& region, float threshold)
{
    return InkBox(screen, region, threshold, region.width).width;
}

// The advance widths of the captions in DejaVu Sans, in thousandths of the
// font's size: "Play" and its German "Spielen" from the translation file.
constexpr float kPlayAdvance = 603.0f + 278.0f + 613.0f + 592.0f;
constexpr float kSpielenAdvance = 635.0f + 635.0f + 278.0f + 615.0f + 278.0f + 615.0f + 634.0f;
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
        ASSERT_TRUE(launcher_->WaitFor("layout", kLayoutTime, &LauncherLayoutOnScreen::Shown)) << launcher_->LogTail();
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

    const int englishWidth = InkWidth(launcher_->Take(), kPlayCaption, kCaptionThreshold);

    Click(*launcher_, kGermanBox);
    GoldenText german("LauncherPlayGerman", kPlayCaption, kCaptionThreshold);
    EXPECT_TRUE(launcher_->WaitFor("german", kReactionTime, [&](const GoldenImage::Picture& screen) {
        return !IsGreen(MeanColour(screen, kEnglishBox)) && !english.Matches(screen) && german.ShownOn(screen);
    }));
    // Apart from the stored crops: the caption is as much wider than "Play"
    // as "Spielen" is in the font ("Beenden", the German Quit, would be 20%
    // wider still).
    const int germanWidth = InkWidth(launcher_->Take(), kPlayCaption, kCaptionThreshold);
    ASSERT_GT(englishWidth, 0);
    EXPECT_NEAR(static_cast<float>(germanWidth) / static_cast<float>(englishWidth), kSpielenAdvance / kPlayAdvance,
                0.08f * kSpielenAdvance / kPlayAdvance)
        << germanWidth << " against " << englishWidth;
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

namespace
{
// The demo layout's update windows, over the panel's lower right; the
// window's colour shows in its lower left corner, clear of texts and
// buttons.
constexpr ScreenRegion kUpdateCorner{646, 548, 56, 20};
constexpr ScreenRegion kGetUpdateButton{720, 516, 144, 40};
constexpr ScreenRegion kSkipButton{720, 528, 144, 36};
constexpr ScreenRegion kInstallButton{720, 508, 144, 40};
constexpr ScreenRegion kProgressTrack{656, 484, 272, 20};
constexpr auto kCheckTime = 60s;
constexpr auto kDownloadTime = 240s;

// Packed BBGGRR as the layout gives it.
bool Shows(const GoldenImage::Picture& screen, std::uint32_t packed)
{
    const Colour mean = MeanColour(screen, kUpdateCorner);
    const auto near = [](float channel, std::uint32_t expected) {
        return std::abs(channel - static_cast<float>(expected & 0xFFu)) < 24.0f;
    };
    return near(mean.red, packed) && near(mean.green, packed >> 8) && near(mean.blue, packed >> 16);
}

// The share of the bar's track that the fill covers.
float FilledShare(const GoldenImage::Picture& screen)
{
    const ScreenRegion row{kProgressTrack.x, kProgressTrack.y + kProgressTrack.height / 2, kProgressTrack.width, 1};
    const int filled = CountPixels(screen, row, [](const Colour& colour) { return colour.red > 150.0f; });
    return static_cast<float>(filled) / static_cast<float>(row.width);
}

enum class ServerBehaviour
{
    kGood,
    kSilent,
    kStalled,
    kTruncated,
    kWrongDigest,
};

const char* BehaviourName(ServerBehaviour behaviour)
{
    switch (behaviour)
    {
    case ServerBehaviour::kGood: return "good";
    case ServerBehaviour::kSilent: return "silent";
    case ServerBehaviour::kStalled: return "stalled";
    case ServerBehaviour::kTruncated: return "truncated";
    case ServerBehaviour::kWrongDigest: return "baddigest";
    }
    return "good";
}

// scripts/update-server.py on 127.0.0.1 and a free port, serving an update
// from 1.0.0.0 to 1.0.1.0 out of a folder of its own; ended by its PID.
class UpdateServer
{
public:
    UpdateServer(const TempFolder& folder, ServerBehaviour behaviour) : logFile_(folder.PathOf("server.log"))
    {
        WatchedProcess::Launch launch;
        launch.program = "/usr/bin/python3";
        launch.arguments = {"-u", TOLV_UPDATE_SERVER_SCRIPT, "--port", "0", "--from", "1.0.0.0", "--to", "1.0.1.0",
                            "--behaviour", BehaviourName(behaviour), folder.PathOf("served")};
        launch.logFile = logFile_;
        process_ = std::make_unique<WatchedProcess>(launch);
        for (int wait = 0; wait < 300 && address_.empty(); ++wait)
        {
            std::this_thread::sleep_for(100ms);
            std::ifstream log(logFile_);
            std::string line;
            while (std::getline(log, line))
                if (line.rfind("http://127.0.0.1:", 0) == 0)
                    address_ = line;
        }
    }

    // The update file's address; empty when the server did not start.
    const std::string& Address() const { return address_; }

private:
    std::string logFile_;
    std::unique_ptr<WatchedProcess> process_;
    std::string address_;
};
} // namespace

// The whole update as a user meets it, on a copy of the demo set whose
// settings name a loopback server that the test runs, and whose game counts
// as installed at 1.0.0.0: what the window shows for each way the server
// behaves, and that no part of an installer stays behind.
TEST(LauncherUpdatePlayTest, TheUserSeesWhatBecomesOfTheUpdateForEveryServerBehaviour)
{
    using Colours = LauncherSampleLayout::UpdateColour;
    struct ServerCase
    {
        ServerBehaviour behaviour;
        // The window after the check, and after a click on its button.
        std::uint32_t checked;
        std::uint32_t downloaded;
    };
    const ServerCase cases[] = {
        {ServerBehaviour::kGood, Colours::kUpdate, Colours::kInstall},
        {ServerBehaviour::kSilent, Colours::kCheckFailed, 0},
        {ServerBehaviour::kStalled, Colours::kUpdate, Colours::kSkipped},
        {ServerBehaviour::kTruncated, Colours::kUpdate, Colours::kSkipped},
        {ServerBehaviour::kWrongDigest, Colours::kUpdate, Colours::kSkipped},
    };
    for (const ServerCase& test : cases)
    {
        const std::string name = std::string("LauncherUpdatePlayTest.") + BehaviourName(test.behaviour);
        SCOPED_TRACE(name);
        TempFolder folder;
        UpdateServer server(folder, test.behaviour);
        ASSERT_FALSE(server.Address().empty()) << "the update server did not start";
        const std::string set = folder.PathOf("launcher");
        std::filesystem::copy(TOLV_LAUNCHER_SET_FOLDER, set, std::filesystem::copy_options::recursive);
        folder.Write("launcher/Scripts/Settings.lns",
                     "setregpath Software\\Tolvar\\Velmora\nsetupdatepath " + server.Address() + "\n");
        std::filesystem::create_directories(folder.PathOf("machine/tolv"));
        folder.Write("machine/tolv/registry.ini",
                     "[Software\\Tolvar\\Velmora\\Installer]\nVersion=1.0.0.0\nUninstall=" + set + "/\n");
        ProgramOnScreen launcher(name, TOLV_LAUNCHER_PROGRAM, set, {"XDG_CONFIG_DIRS=" + folder.PathOf("machine")});
        ASSERT_TRUE(launcher.Ready());
        const std::string downloads = launcher.HomePath() + "/cache/TolvLauncher/Downloads";

        // The window shows at once, while the check waits for the server.
        if (test.behaviour == ServerBehaviour::kSilent)
            EXPECT_TRUE(launcher.WaitFor("checking", kLayoutTime, [](const GoldenImage::Picture& screen) {
                return Shows(screen, Colours::kChecking);
            })) << launcher.LogTail();
        ASSERT_TRUE(launcher.WaitFor("checked", kLayoutTime + kCheckTime, [&](const GoldenImage::Picture& screen) {
            return Shows(screen, test.checked);
        })) << launcher.LogTail();
        if (test.downloaded == 0)
            continue;

        Click(launcher, kGetUpdateButton);
        ASSERT_TRUE(launcher.WaitFor("downloading", kReactionTime, [](const GoldenImage::Picture& screen) {
            return Shows(screen, Colours::kDownloading) && FilledShare(screen) > 0.0f;
        })) << launcher.LogTail();
        if (test.behaviour == ServerBehaviour::kGood)
        {
            // The bar fills as the installer comes in.
            const float first = FilledShare(launcher.Take());
            EXPECT_TRUE(launcher.WaitFor("bar-moves", kDownloadTime, [first](const GoldenImage::Picture& screen) {
                return !Shows(screen, Colours::kDownloading) || FilledShare(screen) > first + 0.1f;
            }));
        }
        if (test.behaviour == ServerBehaviour::kStalled)
        {
            // Skip answers while the server holds the download up.
            EXPECT_TRUE(launcher.WaitFor("stalled", kReactionTime, [](const GoldenImage::Picture& screen) {
                return FilledShare(screen) > 0.2f;
            }));
            Click(launcher, kSkipButton);
        }
        ASSERT_TRUE(launcher.WaitFor("downloaded", kDownloadTime, [&](const GoldenImage::Picture& screen) {
            return Shows(screen, test.downloaded);
        })) << launcher.LogTail();
        if (test.behaviour != ServerBehaviour::kGood)
        {
            EXPECT_TRUE(!std::filesystem::exists(downloads) || std::filesystem::is_empty(downloads));
            continue;
        }
        Click(launcher, kInstallButton);
        EXPECT_TRUE(launcher.WaitFor("installing", kReactionTime, [](const GoldenImage::Picture& screen) {
            return Shows(screen, Colours::kInstalling);
        })) << launcher.LogTail();
        // The installer ran and told the new version.
        for (int wait = 0; wait < 100 && launcher.LogTail().find("now at version 1.0.1.0") == std::string::npos; ++wait)
            std::this_thread::sleep_for(100ms);
        EXPECT_NE(launcher.LogTail().find("now at version 1.0.1.0"), std::string::npos) << launcher.LogTail();
    }
}
