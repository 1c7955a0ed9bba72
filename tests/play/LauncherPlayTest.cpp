#include "support/DigitReader.h"
#include "support/GoldenText.h"
#include "support/InkShape.h"
#include "support/LauncherLayoutOnScreen.h"
#include "support/ProgramOnScreen.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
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
// The demo layout's update windows stand over the panel's lower right, their
// white lines of text centred across them: the offered update's headline
// and version and the download's size; the first line of a window with one
// or two lines of text, and its second (why a download did not finish);
// the install window's line; the download's percent below its bar. Each
// line is read against the font the launcher's set exports its bitmap font
// from.
constexpr ScreenRegion kHeadline{648, 446, 288, 36};
constexpr ScreenRegion kVersionLine{648, 484, 288, 28};
constexpr ScreenRegion kMessageLine{648, 462, 288, 36};
constexpr ScreenRegion kReasonLine{648, 510, 288, 36};
constexpr ScreenRegion kInstallLine{648, 454, 288, 36};
constexpr ScreenRegion kPercentLine{648, 506, 288, 28};
constexpr ScreenRegion kGetUpdateButton{720, 516, 144, 40};
// Where the failed check's window offers to check again.
constexpr ScreenRegion kCheckAgainButton = kGetUpdateButton;
constexpr ScreenRegion kSkipButton{720, 528, 144, 36};
constexpr ScreenRegion kInstallButton{720, 508, 144, 40};
constexpr ScreenRegion kProgressTrack{656, 484, 272, 20};
constexpr auto kCheckTime = 60s;
constexpr auto kDownloadTime = 240s;
const std::string kLauncherFont = TOLV_LAUNCHER_FONT;
// White against every window's colour. The launcher's small text matches
// the font's own drawing of it by 0.45 to 0.75, a line with other words or
// none by under 0.2.
constexpr float kTextInk = 180.0f;
constexpr float kTextOverlap = 0.35f;

bool IsTextInk(const Colour& pixel)
{
    return pixel.Brightness() > kTextInk;
}

float LineMatch(const GoldenImage::Picture& screen, const ScreenRegion& region, const std::u32string& text)
{
    return InkShape::TextMatch(kLauncherFont, text, screen, region, IsTextInk);
}

bool ShowsLine(const GoldenImage::Picture& screen, const ScreenRegion& region, const std::u32string& text)
{
    return LineMatch(screen, region, text) > kTextOverlap;
}

// Why a download did not finish, as the launcher words it.
constexpr const char32_t* kDownloadEndings[] = {U"Download skipped", U"No data for 30 s", U"Connection lost",
                                                U"File damaged or altered", U"Too large: 1 000 PB"};

// The line shows the reason, and matches it better than any other reason.
bool ShowsReason(const GoldenImage::Picture& screen, const std::u32string& reason)
{
    const float match = LineMatch(screen, kReasonLine, reason);
    return match > kTextOverlap &&
           std::all_of(std::begin(kDownloadEndings), std::end(kDownloadEndings), [&](const char32_t* other) {
               return other == reason || LineMatch(screen, kReasonLine, other) < match;
           });
}

// The download's percent, "" while the line shows no figure: the digits
// read before the per cent sign.
std::string PercentShown(const DigitReader& digits, const GoldenImage::Picture& screen)
{
    const std::string read = digits.Read(screen, kPercentLine);
    return read.substr(0, read.find_first_not_of("0123456789"));
}

int PercentValue(const std::string& figures)
{
    return figures.empty() || figures.size() > 3 ? -1 : std::stoi(figures);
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
    kRefusing,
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
    case ServerBehaviour::kRefusing:
        return "refusing";
    }
    return "good";
}

// scripts/update-server.py on 127.0.0.1 and a free port, serving an update
// from 1.0.0.0 to 1.0.1.0 out of a folder of its own; ended by its PID.
class UpdateServer
{
public:
    UpdateServer(const TempFolder& folder, ServerBehaviour behaviour)
        : logFile_(folder.PathOf("server.log")), installer_(folder.PathOf("served/tools/install_1.0.0.0-1.0.1.0.exe"))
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
    std::uintmax_t InstallerBytes() const { return std::filesystem::file_size(installer_); }

private:
    std::string logFile_;
    std::string installer_;
    std::unique_ptr<WatchedProcess> process_;
    std::string address_;
};

// The launcher on a copy of the demo set in the folder, whose settings name
// the server and whose game counts as installed at 1.0.0.0.
std::unique_ptr<ProgramOnScreen> LauncherOnServer(const std::string& name, const TempFolder& folder,
                                                  const UpdateServer& server)
{
    const std::string set = folder.PathOf("launcher");
    std::filesystem::copy(TOLV_LAUNCHER_SET_FOLDER, set, std::filesystem::copy_options::recursive);
    folder.Write("launcher/Scripts/Settings.lns",
                 "setregpath Software\\Tolvar\\Velmora\nsetupdatepath " + server.Address() + "\n");
    std::filesystem::create_directories(folder.PathOf("machine/tolv"));
    folder.Write("machine/tolv/registry.ini",
                 "[Software\\Tolvar\\Velmora\\Installer]\nVersion=1.0.0.0\nUninstall=" + set + "/\n");
    return std::make_unique<ProgramOnScreen>(name, TOLV_LAUNCHER_PROGRAM, set,
                                             std::vector<std::string>{"XDG_CONFIG_DIRS=" + folder.PathOf("machine")});
}
} // namespace

// The whole update as a user meets it, on a copy of the demo set whose
// settings name a loopback server that the test runs, and whose game counts
// as installed at 1.0.0.0: what the window says for each way the server
// behaves, read off the screen, and that no part of an installer stays
// behind.
TEST(LauncherUpdatePlayTest, TheUserSeesWhatBecomesOfTheUpdateForEveryServerBehaviour)
{
    struct ServerCase
    {
        ServerBehaviour behaviour;
        // Why the download did not finish; none once it did, or when no
        // update was offered.
        const char32_t* reason;
    };
    const ServerCase cases[] = {
        {ServerBehaviour::kGood, nullptr},
        {ServerBehaviour::kSilent, nullptr},
        {ServerBehaviour::kStalled, U"Download skipped"},
        {ServerBehaviour::kTruncated, U"Connection lost"},
        {ServerBehaviour::kWrongDigest, U"File damaged or altered"},
    };
    const DigitReader digits(kLauncherFont, kTextInk);
    ASSERT_TRUE(digits.Ready());
    for (const ServerCase& test : cases)
    {
        const std::string name = std::string("LauncherUpdatePlayTest.") + BehaviourName(test.behaviour);
        SCOPED_TRACE(name);
        TempFolder folder;
        UpdateServer server(folder, test.behaviour);
        ASSERT_FALSE(server.Address().empty()) << "the update server did not start";
        const std::unique_ptr<ProgramOnScreen> started = LauncherOnServer(name, folder, server);
        ProgramOnScreen& launcher = *started;
        ASSERT_TRUE(launcher.Ready());
        const std::string downloads = launcher.HomePath() + "/cache/TolvLauncher/Downloads";

        // The window shows at once, while the check waits for the server.
        if (test.behaviour == ServerBehaviour::kSilent)
        {
            EXPECT_TRUE(launcher.WaitFor("checking", kLayoutTime, [](const GoldenImage::Picture& screen) {
                return ShowsLine(screen, kMessageLine, U"Checking for updates...");
            })) << launcher.LogTail();
            // The window names what went wrong and offers to check again.
            EXPECT_TRUE(launcher.WaitFor("check-failed", kLayoutTime + kCheckTime,
                                         [](const GoldenImage::Picture& screen) {
                                             return ShowsLine(screen, kHeadline, U"Update check failed:") &&
                                                    ShowsLine(screen, kVersionLine, U"Server does not answer");
                                         }))
                << launcher.LogTail();
            // Check again asks the server once more.
            Click(launcher, kCheckAgainButton);
            EXPECT_TRUE(launcher.WaitFor("checking-again", kReactionTime, [](const GoldenImage::Picture& screen) {
                return ShowsLine(screen, kMessageLine, U"Checking for updates...");
            })) << launcher.LogTail();
            continue;
        }
        ASSERT_TRUE(launcher.WaitFor("offered", kLayoutTime + kCheckTime, [](const GoldenImage::Picture& screen) {
            return ShowsLine(screen, kHeadline, U"An update is available:") &&
                   ShowsLine(screen, kVersionLine, U"1.0.1.0");
        })) << launcher.LogTail();

        // The installer's size in the caption's thousands of bytes, and the
        // percent done beneath the bar.
        Click(launcher, kGetUpdateButton);
        const std::string kilobytes = std::to_string(server.InstallerBytes() / 1000);
        const std::u32string size = U"Size: " + std::u32string(kilobytes.begin(), kilobytes.end()) + U"KB";
        ASSERT_TRUE(launcher.WaitFor("downloading", kReactionTime, [&](const GoldenImage::Picture& screen) {
            return ShowsLine(screen, kHeadline, size) && PercentValue(PercentShown(digits, screen)) >= 0 &&
                   FilledShare(screen) > 0.0f;
        })) << launcher.LogTail();
        if (test.behaviour == ServerBehaviour::kGood)
        {
            // The figure and the bar grow as the installer comes in, until
            // the window that offers to install it shows.
            const int first = PercentValue(PercentShown(digits, launcher.Take()));
            int last = first;
            EXPECT_TRUE(launcher.WaitFor("install-offered", kDownloadTime, [&](const GoldenImage::Picture& screen) {
                last = std::max(last, PercentValue(PercentShown(digits, screen)));
                return ShowsLine(screen, kInstallLine, U"Update ready to install");
            })) << launcher.LogTail();
            EXPECT_GT(last, first) << "the percent never grew from " << first;
        }
        if (test.behaviour == ServerBehaviour::kStalled)
        {
            // The server holds up after a quarter of the installer: the
            // figure stops at the percent that quarter is, the size line
            // soon says that the server stopped sending, and Skip answers
            // meanwhile.
            const std::uintmax_t bytes = server.InstallerBytes();
            const std::string quarter = std::to_string(bytes / 4 * 100 / bytes);
            EXPECT_TRUE(launcher.WaitFor("stalled", kReactionTime, [&](const GoldenImage::Picture& screen) {
                return PercentShown(digits, screen) == quarter && FilledShare(screen) > 0.2f;
            }));
            EXPECT_TRUE(launcher.WaitFor("stall-said", kReactionTime, [&](const GoldenImage::Picture& screen) {
                return ShowsLine(screen, kHeadline, U"Server stopped sending") &&
                       PercentShown(digits, screen) == quarter;
            })) << launcher.LogTail();
            Click(launcher, kSkipButton);
        }
        if (test.reason != nullptr)
        {
            ASSERT_TRUE(launcher.WaitFor("not-downloaded", kDownloadTime, [&](const GoldenImage::Picture& screen) {
                return ShowsLine(screen, kMessageLine, U"Update not downloaded") && ShowsReason(screen, test.reason);
            })) << launcher.LogTail();
            EXPECT_TRUE(!std::filesystem::exists(downloads) || std::filesystem::is_empty(downloads));
            continue;
        }
        Click(launcher, kInstallButton);
        EXPECT_TRUE(launcher.WaitFor("installing", kReactionTime, [](const GoldenImage::Picture& screen) {
            return ShowsLine(screen, kMessageLine, U"Installer started");
        })) << launcher.LogTail();
        // The installer ran and told the new version.
        for (int wait = 0; wait < 100 && launcher.LogTail().find("now at version 1.0.1.0") == std::string::npos; ++wait)
            std::this_thread::sleep_for(100ms);
        EXPECT_NE(launcher.LogTail().find("now at version 1.0.1.0"), std::string::npos) << launcher.LogTail();
    }
}

namespace
{
// The program's processor time so far, all its threads, user and system.
double ProcessorSeconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The fields after the program's name, which is in parentheses.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    double ticks = 0.0;
    for (int index = 3; index <= 15 && fields >> field; ++index)
        if (index >= 14)
            ticks += std::stod(field);
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Left alone on a screen that waits for the network, a launcher rests: it
// wakes to look for news and draws only when its picture changes, where it
// drew every frame at the display's pace, which takes the whole core under
// the sanitizers. A countdown's figure drawn once a second costs about 6%
// of a core here.
constexpr auto kMeasuredTime = 6s;
constexpr double kRestingShare = 0.15;
} // namespace

// Each screen that waits on the update server: the check that waits for a
// silent server, the installer the server refuses to give (asked for again
// after a pause that counts down), and the installer that stopped coming.
TEST(LauncherUpdatePlayTest, EveryScreenThatWaitsForTheServerRests)
{
    struct WaitingCase
    {
        const char* name;
        ServerBehaviour behaviour;
        // The installer's request answered with this status; none serves it.
        const char* refusal;
    };
    const WaitingCase cases[] = {
        {"silent", ServerBehaviour::kSilent, nullptr},
        {"refused", ServerBehaviour::kRefusing, "404"},
        {"stalled", ServerBehaviour::kStalled, nullptr},
    };
    for (const WaitingCase& test : cases)
    {
        const std::string name = std::string("LauncherUpdatePlayTest.waiting-") + test.name;
        SCOPED_TRACE(name);
        TempFolder folder;
        if (test.refusal != nullptr)
        {
            std::filesystem::create_directories(folder.PathOf("served"));
            folder.Write("served/refusal", test.refusal);
        }
        UpdateServer server(folder, test.behaviour);
        ASSERT_FALSE(server.Address().empty()) << "the update server did not start";
        const std::unique_ptr<ProgramOnScreen> started = LauncherOnServer(name, folder, server);
        ProgramOnScreen& launcher = *started;
        ASSERT_TRUE(launcher.Ready());
        if (test.behaviour == ServerBehaviour::kSilent)
        {
            ASSERT_TRUE(launcher.WaitFor("checking", kLayoutTime, [](const GoldenImage::Picture& screen) {
                return ShowsLine(screen, kMessageLine, U"Checking for updates...");
            })) << launcher.LogTail();
        }
        else
        {
            ASSERT_TRUE(launcher.WaitFor("offered", kLayoutTime + kCheckTime, [](const GoldenImage::Picture& screen) {
                return ShowsLine(screen, kHeadline, U"An update is available:");
            })) << launcher.LogTail();
            Click(launcher, kGetUpdateButton);
            const DigitReader digits(kLauncherFont, kTextInk);
            ASSERT_TRUE(launcher.WaitFor("waiting", kReactionTime, [&](const GoldenImage::Picture& screen) {
                if (test.behaviour == ServerBehaviour::kStalled)
                    return PercentShown(digits, screen) ==
                           std::to_string(server.InstallerBytes() / 4 * 100 / server.InstallerBytes());
                return ShowsLine(screen, kHeadline, U"Server has no installer");
            })) << launcher.LogTail();
        }
        // The pointer rests outside the window, as a user's does.
        launcher.Input().MoveTo(10, 10);
        const pid_t pid = launcher.Process().Pid();
        const double before = ProcessorSeconds(pid);
        std::this_thread::sleep_for(kMeasuredTime);
        const double used = ProcessorSeconds(pid) - before;
        const double span = std::chrono::duration<double>(kMeasuredTime).count();
        EXPECT_LT(used, kRestingShare * span) << used << " s of processor time in " << span << " s";
    }
}
