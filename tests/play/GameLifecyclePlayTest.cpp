#include "support/GameWithPlayerFiles.h"
#include "support/MenuWalk.h"
#include "support/ProgramOnScreen.h"
#include "support/ScreenGrab.h"
#include "support/WatchedProcess.h"
#include "support/XvfbDisplay.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace
{
namespace fs = std::filesystem;

// Where a game stands when the signal comes.
enum class GameState
{
    // Its splash alone, before the engine has a window.
    kSplash,
    // The engine's window up, the game loading its start behind the boot
    // picture: neither the language screen nor the menus yet.
    kLoad,
    // The language screen, the game's first menu.
    kMenus,
    // Out of the carrier's hangar in the first mission.
    kFlight,
};

// The splash's window, centred on the screen.
constexpr ScreenRegion kSplash{400, 225, 480, 270};
constexpr const char* kGameWindow = "Velmora";
// A stop ends the game within this, in every state.
constexpr auto kStopTime = 2s;
// Long enough for any end; a game that is not gone by then hangs.
constexpr auto kHangTime = 30s;
constexpr auto kSplashTime = 60s;
// What the game's end takes with it (the sanitizers' symbolizer) is gone by then.
constexpr auto kLeftBehindTime = 5s;

std::string ReadWhole(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string SignalName(int signal)
{
    switch (signal)
    {
    case SIGTERM:
        return "SIGTERM";
    case SIGINT:
        return "SIGINT";
    case SIGABRT:
        return "SIGABRT";
    case SIGSEGV:
        return "SIGSEGV";
    default:
        return std::to_string(signal);
    }
}

// What the processes are, for a test that finds them left behind.
std::string Describe(const std::vector<pid_t>& processes)
{
    std::string described;
    for (const pid_t pid : processes)
    {
        std::string stat = ReadWhole(fs::path("/proc") / std::to_string(pid) / "stat");
        described += "\n" + stat.substr(0, stat.find(')', 0) + 4);
    }
    return described;
}

bool ShowsTheSplash(const GoldenImage::Picture& screen)
{
    return CountPixels(screen, kSplash, [](const Colour& pixel) { return pixel.Brightness() > 20.0f; }) >
           kSplash.width * kSplash.height / 10;
}

// The game started as a player starts it, at Low detail, and brought to a
// state; the test's name names its files.
class GameLifecycleTest : public ::testing::Test
{
protected:
    void Start(const GameWithPlayerFiles::Files& files = {{GameWithPlayerFiles::PlayerAppIni()}, {}})
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        std::replace(name.begin(), name.end(), '/', '-');
        game_ = std::make_unique<GameWithPlayerFiles>(name, files);
        ASSERT_TRUE(game_->Ready()) << "no X server, program or XTEST on " << game_->Game().DisplayName();
    }

    void Reach(GameState state)
    {
        ProgramOnScreen& game = game_->Game();
        MenuWalk& walk = game_->Walk();
        switch (state)
        {
        case GameState::kSplash:
            ASSERT_TRUE(walk.WaitFor("splash", kSplashTime, [&](const GoldenImage::Picture& screen) {
                return ShowsTheSplash(screen) && !game.Screen().WindowShown(kGameWindow);
            }));
            break;
        case GameState::kLoad:
            ASSERT_TRUE(walk.WaitFor("load", MenuWalk::kStartTime, [&](const GoldenImage::Picture& screen) {
                return game.Screen().WindowShown(kGameWindow) && !MenuWalk::AsksForTheLanguage(screen) &&
                       !MenuWalk::ShowsTheMainMenu(screen);
            }));
            break;
        case GameState::kMenus:
            ASSERT_TRUE(walk.WaitFor("menus", MenuWalk::kStartTime, MenuWalk::AsksForTheLanguage));
            break;
        case GameState::kFlight:
            ASSERT_NO_FATAL_FAILURE(walk.ReachTheMainMenu());
            ASSERT_NO_FATAL_FAILURE(walk.ReachTheHangar());
            walk.ClickOn(MenuWalk::kUndockButton);
            ASSERT_TRUE(walk.WaitFor("flight", MenuWalk::kScreenTime, [](const GoldenImage::Picture& screen) {
                return !MenuWalk::ShowsMenuText(screen, MenuWalk::kUndockButton, 150) &&
                       !MenuWalk::ShowsMenuText(screen, MenuWalk::kHangarTitle, 150);
            }));
            break;
        }
    }

    // The signal sent by the game's PID; its exit status once it ended, and
    // how long that took.
    std::optional<int> Send(int signal, std::chrono::milliseconds& took)
    {
        WatchedProcess& process = game_->Game().Process();
        const auto sent = std::chrono::steady_clock::now();
        kill(process.Pid(), signal);
        const std::optional<int> status = process.WaitForExit(kHangTime);
        took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent);
        return status;
    }

    // Nothing the game started is left running in its process group a few
    // seconds after its end.
    void ExpectNothingLeftBehind()
    {
        const std::vector<pid_t> left = game_->Game().Process().GroupMembersAfter(kLeftBehindTime);
        EXPECT_TRUE(left.empty()) << "left running:" << Describe(left);
    }

    void TearDown() override
    {
        if (HasFailure() && game_)
            std::cerr << "velmora's output ends:\n" << game_->Game().LogTail();
    }

    std::unique_ptr<GameWithPlayerFiles> game_;
};

struct StopCase
{
    GameState state;
    int signal;
    const char* name;
};

class StopSignalPlayTest : public GameLifecycleTest, public ::testing::WithParamInterface<StopCase>
{};

const StopCase kStops[] = {
    {GameState::kSplash, SIGTERM, "TermAtTheSplash"}, {GameState::kSplash, SIGINT, "IntAtTheSplash"},
    {GameState::kLoad, SIGTERM, "TermInALoad"},       {GameState::kMenus, SIGTERM, "TermInTheMenus"},
    {GameState::kFlight, SIGTERM, "TermInFlight"},
};

struct CrashCase
{
    int signal;
    const char* name;
};

class CrashPlayTest : public GameLifecycleTest, public ::testing::WithParamInterface<CrashCase>
{};

const CrashCase kCrashes[] = {{SIGABRT, "Abort"}, {SIGSEGV, "SegmentationFault"}};
} // namespace

// Once SIGTERM went unanswered at the splash, behind which the engine's
// start had hung: a stop now ends the game within two seconds in every
// state, with the signal's exit status and a line to say so.
TEST_P(StopSignalPlayTest, TheGameEndsWithinTwoSeconds)
{
    const StopCase& test = GetParam();
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(Reach(test.state));
    std::chrono::milliseconds took{};
    EXPECT_EQ(Send(test.signal, took), 128 + test.signal);
    EXPECT_LT(took, kStopTime);
    std::cout << test.name << ": ended " << took.count() << " ms after the signal" << std::endl;
    const std::string line = "velmora: " + SignalName(test.signal) + ": the program ends";
    // Before the engine has started there is no log yet.
    if (test.state == GameState::kSplash)
        EXPECT_NE(game_->Output().find(line), std::string::npos) << line;
    else
        EXPECT_TRUE(game_->SaysOnce(line));
    ExpectNothingLeftBehind();
}

INSTANTIATE_TEST_SUITE_P(Stop, StopSignalPlayTest, ::testing::ValuesIn(kStops),
                         [](const ::testing::TestParamInfo<StopCase>& info) { return info.param.name; });

// Once a crash asked its question in a message box that SDL opened in a
// process forked from the crashed game: the box hung at once, the game
// waited five minutes on it, and the box's process lived on after the game.
// Now the report is written unasked, named on stderr and in the log, and
// the game is gone within seconds, leaving nothing behind.
TEST_P(CrashPlayTest, TheGameEndsWithItsReportAndLeavesNothingBehind)
{
    const CrashCase& test = GetParam();
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(Reach(GameState::kLoad));
    std::chrono::milliseconds took{};
    EXPECT_EQ(Send(test.signal, took), 128 + test.signal);
    EXPECT_LT(took, 10s);
    std::cout << test.name << ": ended " << took.count() << " ms after the signal" << std::endl;
    const std::string name = SignalName(test.signal);
    EXPECT_TRUE(game_->SaysOnce("TolvEngine: the program stopped on " + name));
    EXPECT_TRUE(game_->SaysOnce("TolvEngine: Saved dump file to 'TolvEngine.dmp'"));
    const std::string report = ReadWhole(fs::path(game_->GameFolder()) / "TolvEngine.dmp");
    EXPECT_NE(report.find("Signal: " + std::to_string(test.signal) + " " + name), std::string::npos) << report;
    EXPECT_NE(report.find("Backtrace ("), std::string::npos) << report;
    ExpectNothingLeftBehind();
}

INSTANTIATE_TEST_SUITE_P(Crash, CrashPlayTest, ::testing::ValuesIn(kCrashes),
                         [](const ::testing::TestParamInfo<CrashCase>& info) { return info.param.name; });

// Once a screen side of 2^31 or more in the player's app.ini left the game
// on its splash for good, without a word: the value is refused by name, a
// window larger than the display is brought within it, and the game shows
// its first menu.
TEST_F(GameLifecycleTest, OutOfRangeScreenSizesAreNamedAndTheMenuShows)
{
    ASSERT_NO_FATAL_FAILURE(
        Start({{GameWithPlayerFiles::PlayerAppIni({{"ScreenWidth", "U32: 4294967295"}, {"ScreenHeight", "U32: 5000"}})},
               {}}));
    ASSERT_NO_FATAL_FAILURE(Reach(GameState::kMenus));
    // As the environment names the player's folder: the home ends in '/'.
    const std::string playerFile = game_->Game().HomePath() + "/config/Velmora/app.ini";
    const std::string gameFile = (fs::path(game_->GameFolder()) / "app.ini").string();
    EXPECT_TRUE(game_->SaysOnce("Settings file [" + playerFile +
                                "]: ScreenWidth \"U32: 4294967295\" is out of range (0 to 16384); it stays 1280"));
    EXPECT_TRUE(game_->SaysOnce("The window's size, ScreenWidth 1280 of [" + gameFile + "] and ScreenHeight 5000 of [" +
                                playerFile + "], is larger than the display's 1280x720: the window is made 1280x720"));
}

// Once Xlib's own end of a game whose X server went away ran the program's
// teardown under its running threads, and the sanitizers saw a use after
// free in it. The game now says which display went and ends at once.
TEST(DisplayLossPlayTest, AGameWhoseXServerGoesAwaySaysSoAndEndsFailed)
{
    TempFolder folder;
    const std::string gameFolder = folder.PathOf("game");
    GameWithPlayerFiles::LinkTheSet(gameFolder, {});
    const std::string home = folder.PathOf("home");
    ProgramOnScreen::WriteFiles(home, {GameWithPlayerFiles::PlayerAppIni()});
    const std::string name = "DisplayLossPlayTest";
    XvfbDisplay display(ProgramOnScreen::kScreenWidth, ProgramOnScreen::kScreenHeight, name + ".xvfb.log");
    ASSERT_TRUE(display.Started());
    fs::remove(name + ".log");
    WatchedProcess::Launch launch;
    launch.program = TOLV_VELMORA_PROGRAM;
    launch.workingFolder = gameFolder;
    launch.environment = ProgramOnScreen::Environment(display.Name(), home);
    launch.logFile = name + ".log";
    launch.ownProcessGroup = true;
    WatchedProcess game(launch);
    ASSERT_TRUE(game.Started());
    {
        // This side's connection goes before the server: Xlib would end this
        // process too on its loss.
        const XConnection connection(display.Name());
        ASSERT_TRUE(connection.Open());
        const ScreenGrab screen(connection);
        const auto until = std::chrono::steady_clock::now() + MenuWalk::kStartTime;
        while (game.Running() && !MenuWalk::AsksForTheLanguage(screen.Take()) &&
               std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(200ms);
        ASSERT_TRUE(MenuWalk::AsksForTheLanguage(screen.Take())) << ReadWhole(name + ".log");
    }
    display.End();
    EXPECT_EQ(game.WaitForExit(kHangTime), 1);
    const std::string output = ReadWhole(name + ".log");
    const std::string line = "X connection to " + display.Name() + " broken (the X server went away): Velmora ends";
    EXPECT_NE(output.find(line), std::string::npos) << output;
    EXPECT_NE(ReadWhole(fs::path(home) / "data/Velmora/Velmora.log").find(line), std::string::npos);
    EXPECT_EQ(output.find("Sanitizer"), std::string::npos) << output;
    const std::vector<pid_t> left = game.GroupMembersAfter(kLeftBehindTime);
    EXPECT_TRUE(left.empty()) << "left running:" << Describe(left);
}

// Once the failure at start-up went to the terminal alone, which a player
// who started the game from a desktop never sees: it is in the log too.
TEST(DisplayLossPlayTest, AGameThatCannotReachItsDisplayNamesTheFailureInItsLogToo)
{
    TempFolder folder;
    const std::string gameFolder = folder.PathOf("game");
    GameWithPlayerFiles::LinkTheSet(gameFolder, {});
    const std::string home = folder.PathOf("home");
    const std::string name = "DisplayLossPlayTest.NoDisplay";
    fs::remove(name + ".log");
    WatchedProcess::Launch launch;
    launch.program = TOLV_VELMORA_PROGRAM;
    launch.workingFolder = gameFolder;
    // A display no server has: the play tests' Xvfb servers take the
    // numbers from 0 up.
    launch.environment = ProgramOnScreen::Environment(":65000", home);
    launch.logFile = name + ".log";
    launch.ownProcessGroup = true;
    WatchedProcess game(launch);
    ASSERT_TRUE(game.Started());
    EXPECT_EQ(game.WaitForExit(MenuWalk::kScreenTime), 1);
    const std::string output = ReadWhole(name + ".log");
    const std::string line = "velmora: the engine did not start: no window could be made: ";
    EXPECT_NE(output.find(line), std::string::npos) << output;
    EXPECT_NE(ReadWhole(fs::path(home) / "data/Velmora/Velmora.log").find(line), std::string::npos);
    const std::vector<pid_t> left = game.GroupMembersAfter(kLeftBehindTime);
    EXPECT_TRUE(left.empty()) << "left running:" << Describe(left);
}
