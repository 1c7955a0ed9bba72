// menu-cost <velmora> <cores> <shown s> <minimised s> <exit warning s> <paused s>
//           [<saving s> [<sync delay ms>]]:
// what velmora's main menu costs when it is left alone, run in the game's
// demo set folder. The game starts on an X server of its own (1280 x 720)
// with a fresh home whose app.ini asks for the Low detail, pinned to the
// cores (a taskset list such as 6,7); English is clicked on the language
// choice and, ten seconds after the main menu shows, each screen is left
// alone for its seconds (0 skips it): the main menu, the main menu
// minimised (its window unmapped, as a window manager does), the exit
// warning and the game menu ("Game paused"), each opened over the main menu
// with the console's TestScr and left for it again. For each, the tool
// prints the frames that reached the screen (their number, the median and
// the longest gap between two) and the game's processor time (all its
// threads, user and system) a minute and as a share of a core, with the
// machine's load average before and after. The saving span counts the main
// menu's frames while the console's TestSave saves the game every few
// seconds; with a sync delay every fsync of the game takes that much longer
// (SlowSync.cpp, preloaded), as on a slow or busy disk.

#include "support/FramesOnScreen.h"
#include "support/WatchedProcess.h"
#include "support/XConnection.h"
#include "support/XvfbDisplay.h"

#include "PlayerInput.h"
#include "ScreenGrab.h"
#include "ScreenRegion.h"
#include "TempFolder.h"
#include "WindowManagerStandIn.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

namespace
{
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr std::chrono::seconds kStartTime{300};
constexpr std::chrono::seconds kSettleTime{10};
// Longer than a save takes on a slow disk: the game takes one at a time.
constexpr std::chrono::seconds kSaveEvery{5};
// The language choice's German flag, its gold stripe, and the English flag.
constexpr ScreenRegion kGermanGold{656, 373, 88, 14};
constexpr ScreenRegion kEnglishFlag{531, 330, 96, 59};
// The main menu's version text in the bottom right corner.
constexpr ScreenRegion kVersionText{1100, 640, 130, 50};

const char* const kLowDetail = "<?xml version=\"1.1\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
                               "<FILE type=\"PROJ\" author=\"Velmora\" version=\"1\" format=\"1\" engine=\"42\">\n"
                               "    <Tags>\n"
                               "        <Quality value=\"I32: 1\" />\n"
                               "        <HDRKind value=\"I32: 1\" />\n"
                               "    </Tags>\n"
                               "</FILE>\n";

bool AsksForTheLanguage(const GoldenImage::Picture& screen)
{
    const auto gold = [](const Colour& p) { return p.red > 200.0f && p.green > 160.0f && p.blue < 80.0f; };
    return CountPixels(screen, kGermanGold, gold) > kGermanGold.width * kGermanGold.height * 3 / 4;
}

bool ShowsTheMainMenu(const GoldenImage::Picture& screen)
{
    const auto versionBlue = [](const Colour& p) {
        return p.blue > 120.0f && p.blue > p.red + 40.0f && p.green > p.red;
    };
    return CountPixels(screen, kVersionText, versionBlue) > 100;
}

double ProcessorSeconds(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::size_t end = stat.rfind(')');
    if (end == std::string::npos)
        return 0.0;
    // From the state on: user time and system time are the 12th and 13th.
    std::istringstream fields(stat.substr(end + 2));
    std::string field;
    double ticks = 0.0;
    for (int index = 1; index <= 13 && fields >> field; ++index)
    {
        if (index >= 12)
            ticks += std::stod(field);
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The program of that name on PATH, as a shell finds it.
std::string OnPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');)
    {
        const std::string candidate = folder + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return name;
}

std::string LoadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

class MenuCost
{
public:
    MenuCost(const std::string& velmora, const std::string& cores, int syncDelayMs)
        : display_(kWidth, kHeight, "menu-cost.xvfb.log"), connection_(display_.Name()), input_(connection_),
          screen_(connection_), manager_(connection_), frames_(display_.Name())
    {
        std::filesystem::create_directories(home_.PathOf("config/Velmora"));
        home_.Write("config/Velmora/app.ini", std::string(kLowDetail));
        WatchedProcess::Launch launch;
        launch.program = OnPath("taskset");
        launch.arguments = {"-c", cores, velmora};
        const std::string home = home_.PathOf("");
        launch.environment = {"DISPLAY=" + display_.Name(),
                              "VELMORA_WINDOWED=1",
                              "SDL_VIDEODRIVER=x11",
                              "HOME=" + home,
                              "XDG_CONFIG_HOME=" + home + "/config",
                              "XDG_DATA_HOME=" + home + "/data",
                              "XDG_CACHE_HOME=" + home + "/cache",
                              "XDG_STATE_HOME=" + home + "/state"};
        if (syncDelayMs > 0)
        {
            launch.environment.push_back(std::string("LD_PRELOAD=") + TOLV_SLOW_SYNC_LIBRARY);
            launch.environment.push_back("TOLV_SLOW_SYNC_MS=" + std::to_string(syncDelayMs));
        }
        launch.logFile = "menu-cost.velmora.log";
        if (display_.Started() && connection_.Open() && input_.Available() && frames_.Recording())
            game_ = std::make_unique<WatchedProcess>(launch);
    }

    bool Ready() const { return game_ && game_->Started(); }

    bool ReachTheMainMenu()
    {
        int looks = 0;
        return WaitFor(kStartTime, [&](const GoldenImage::Picture& screen) {
            if (ShowsTheMainMenu(screen))
                return true;
            if (AsksForTheLanguage(screen) && looks++ % 40 == 0)
                input_.ClickInCapturedWindow(kEnglishFlag.x + kEnglishFlag.width / 2,
                                             kEnglishFlag.y + kEnglishFlag.height / 2);
            return false;
        });
    }

    // With an act, it is done every actEvery meanwhile, from the start.
    void Measure(const std::string& what, int seconds, const std::function<void()>& act = {},
                 std::chrono::seconds actEvery = std::chrono::seconds(0))
    {
        std::this_thread::sleep_for(kSettleTime);
        const std::string loadBefore = LoadAverage();
        frames_.Clear();
        const double before = ProcessorSeconds(game_->Pid());
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (act && std::chrono::steady_clock::now() + actEvery < end)
        {
            act();
            std::this_thread::sleep_for(actEvery);
        }
        std::this_thread::sleep_until(end);
        const double used = ProcessorSeconds(game_->Pid()) - before;
        const FramesOnScreen::Pace pace = FramesOnScreen::PaceOf(frames_.Times());
        std::printf("%s, %d s (load %s before, %s after):\n", what.c_str(), seconds, loadBefore.c_str(),
                    LoadAverage().c_str());
        std::printf("  %zu frames (%.1f a second), median gap %llu ms, longest gap %llu ms (%.1f s in)\n", pace.frames,
                    static_cast<double>(pace.frames) / seconds, static_cast<unsigned long long>(pace.medianGapMs),
                    static_cast<unsigned long long>(pace.longestGapMs), pace.longestGapAtMs / 1000.0);
        std::printf("  %.2f s of processor time a minute (%.1f%% of a core)\n", used * 60.0 / seconds,
                    used * 100.0 / seconds);
        std::fflush(stdout);
    }

    bool Minimise()
    {
        window_ = screen_.FindWindow("Velmora");
        if (!window_)
            return false;
        manager_.Minimise(*window_);
        return true;
    }

    bool Restore()
    {
        manager_.Restore(*window_);
        return WaitFor(std::chrono::seconds(60), ShowsTheMainMenu);
    }

    // Through the console, over the main menu's still fly-by.
    bool OpenScreen(int screen)
    {
        input_.EnterConsoleCommand("TestScr " + std::to_string(screen));
        // Only the main menu shows the version.
        return WaitFor(std::chrono::seconds(60),
                       [](const GoldenImage::Picture& picture) { return !ShowsTheMainMenu(picture); });
    }

    // The console's TestSave: the game saves its scene as the first
    // campaign's autosave.
    void Save() const { input_.EnterConsoleCommand("TestSave"); }

    // The first campaign's autosave is in the player's folder.
    bool SaveWritten() const { return std::filesystem::exists(home_.PathOf("data/Velmora/slot1000.sav")); }

    bool BackToTheMainMenu()
    {
        input_.EnterConsoleCommand("TestScr 1");
        return WaitFor(std::chrono::seconds(60), ShowsTheMainMenu);
    }

private:
    bool WaitFor(std::chrono::seconds timeout, const std::function<bool(const GoldenImage::Picture&)>& test)
    {
        const auto until = std::chrono::steady_clock::now() + timeout;
        GoldenImage::Picture picture;
        while (std::chrono::steady_clock::now() < until && game_->Running())
        {
            screen_.Take(picture);
            if (test(picture))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
        return false;
    }

    XvfbDisplay display_;
    TempFolder home_;
    XConnection connection_;
    PlayerInput input_;
    ScreenGrab screen_;
    WindowManagerStandIn manager_;
    FramesOnScreen frames_;
    std::unique_ptr<WatchedProcess> game_;
    std::optional<Window> window_;
};
} // namespace

int main(int argc, char** argv)
{
    if (argc < 7 || argc > 9)
    {
        std::cerr << "usage: " << argv[0]
                  << " <velmora> <cores> <shown s> <minimised s> <exit warning s> <paused s> [<saving s> [<sync delay "
                     "ms>]]\n";
        return 2;
    }
    const int shown = std::atoi(argv[3]);
    const int minimised = std::atoi(argv[4]);
    // The exit warning and the game menu ("Game paused").
    const std::pair<int, int> screens[] = {{8, std::atoi(argv[5])}, {2, std::atoi(argv[6])}};
    const int saving = argc > 7 ? std::atoi(argv[7]) : 0;
    const int syncDelayMs = argc > 8 ? std::atoi(argv[8]) : 0;
    MenuCost cost(argv[1], argv[2], syncDelayMs);
    if (!cost.Ready())
    {
        std::cerr << "menu-cost: no X server, RECORD extension, XTEST or game program\n";
        return 1;
    }
    if (!cost.ReachTheMainMenu())
    {
        std::cerr << "menu-cost: the main menu did not show (see menu-cost.velmora.log)\n";
        return 1;
    }
    if (shown > 0)
        cost.Measure("main menu", shown);
    if (saving > 0)
    {
        const std::string slower = syncDelayMs > 0 ? ", each fsync " + std::to_string(syncDelayMs) + " ms longer" : "";
        const std::string what = "main menu, saving every " + std::to_string(kSaveEvery.count()) + " s" + slower;
        const auto save = [&cost] { cost.Save(); };
        cost.Measure(what, saving, save, kSaveEvery);
        if (!cost.SaveWritten())
        {
            std::cerr << "menu-cost: the game wrote no save (see menu-cost.velmora.log)\n";
            return 1;
        }
    }
    if (minimised > 0)
    {
        if (!cost.Minimise())
        {
            std::cerr << "menu-cost: the game's window was not found\n";
            return 1;
        }
        cost.Measure("main menu minimised", minimised);
        if (!cost.Restore())
        {
            std::cerr << "menu-cost: the main menu did not show again\n";
            return 1;
        }
    }
    for (const auto& [screen, seconds] : screens)
    {
        if (seconds <= 0)
            continue;
        const std::string name = screen == 8 ? "exit warning" : "game menu (Game paused)";
        if (!cost.OpenScreen(screen))
        {
            std::cerr << "menu-cost: the " << name << " did not show\n";
            return 1;
        }
        cost.Measure(name, seconds);
        if (!cost.BackToTheMainMenu())
        {
            std::cerr << "menu-cost: the main menu did not show again after the " << name << "\n";
            return 1;
        }
    }
    return 0;
}
