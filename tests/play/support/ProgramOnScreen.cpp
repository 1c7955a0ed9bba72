/*
 * Starts a program against its own X server and a temporary home, then watches it through
 * screenshots until a test passes. The constructor brings up the server, connects to it, fills the
 * home and launches the program. Ready has to be true before the waits or Process are used, since
 * they dereference program_. WaitFor is WaitWhile without an action, and the waits draw on
 * PlayTimeBudget. What the program wrote is read back from its log file, so it can still be read
 * after the program has ended.
 */
#include "ProgramOnScreen.h"

#include "PlayTimeBudget.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <thread>

namespace
{
constexpr std::size_t kLogTailBytes = 4000;

// The GL driver's compiled shaders outlive a run, as they do on a player's
// machine: only the programs' own folders start fresh. Software GL would
// otherwise compile every shader again in each test. CTest gives every test
// the build's cache, which the other GL tests fill too.
std::string DriverShaderCache()
{
    if (const char* shared = std::getenv("MESA_SHADER_CACHE_DIR"))
        return shared;
    return (std::filesystem::current_path() / "mesa-shader-cache").string();
}
} // namespace

std::vector<std::string> ProgramOnScreen::Environment(const std::string& display, const std::string& home)
{
    return {"DISPLAY=" + display,
            "MESA_SHADER_CACHE_DIR=" + DriverShaderCache(),
            "SDL_VIDEODRIVER=x11",
            "SDL_AUDIODRIVER=dummy",
            "LIBGL_ALWAYS_SOFTWARE=1",
            "VELMORA_WINDOWED=1",
            "HOME=" + home,
            "XDG_CONFIG_HOME=" + home + "/config",
            "XDG_DATA_HOME=" + home + "/data",
            "XDG_CACHE_HOME=" + home + "/cache",
            "XDG_STATE_HOME=" + home + "/state",
            "LSAN_OPTIONS=suppressions=" TOLV_PLAY_LSAN_SUPPRESSIONS};
}

void ProgramOnScreen::WriteFiles(const std::string& folder, const std::vector<HomeFile>& files)
{
    for (const HomeFile& file : files)
    {
        // An absolute file.path would replace the folder here instead of going below it, so the
        // paths must be relative.
        const std::filesystem::path path = std::filesystem::path(folder) / file.path;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << file.text;
    }
}

// Members are built in the order the class declares them, not the order listed here: home_ and
// display_ exist before connection_ is made, and input_ and screen_ take the finished connection.
// Destruction runs backwards: the connection goes before the program, and the program before its
// server and its home. Reordering the fields would change both.
ProgramOnScreen::ProgramOnScreen(const std::string& name, const std::string& program, const std::string& workingFolder,
                                 const std::vector<std::string>& environment, const std::vector<HomeFile>& homeFiles)
    : name_(name), display_(kScreenWidth, kScreenHeight, name + ".xvfb.log"),
      connection_(display_.Started() ? display_.Name() : std::string(":none")), input_(connection_),
      screen_(connection_)
{
    // program_ stays null here, which Ready reports as false.
    if (!display_.Started())
        return;
    // A log left by an earlier run could otherwise be read as this program's output.
    std::filesystem::remove(name + ".log");
    WriteFiles(home_.PathOf(""), homeFiles);
    WatchedProcess::Launch launch;
    launch.program = program;
    launch.workingFolder = workingFolder;
    launch.ownProcessGroup = true;
    launch.environment = Environment(display_.Name(), home_.PathOf(""));
    launch.environment.insert(launch.environment.end(), environment.begin(), environment.end());
    launch.logFile = name + ".log";
    program_ = std::make_unique<WatchedProcess>(launch);
}

bool ProgramOnScreen::Ready() const
{
    return program_ && program_->Started() && connection_.Open() && input_.Available();
}

std::string ProgramOnScreen::LogTail() const
{
    const std::string log = Output();
    return log.size() > kLogTailBytes ? log.substr(log.size() - kLogTailBytes) : log;
}

std::string ProgramOnScreen::Output() const
{
    // A log that does not exist yet reads as an empty string.
    std::ifstream in(name_ + ".log", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void ProgramOnScreen::Keep(const GoldenImage::Picture& picture, const std::string& step) const
{
    GoldenImage::WritePng(name_ + "." + step + ".png", picture);
}

bool ProgramOnScreen::WaitFor(const std::string& step, std::chrono::seconds timeout,
                              const std::function<bool(const GoldenImage::Picture&)>& test)
{
    return WaitWhile(step, timeout, {}, test);
}

bool ProgramOnScreen::WaitWhile(const std::string& step, std::chrono::seconds timeout,
                                const std::function<void()>& act,
                                const std::function<bool(const GoldenImage::Picture&)>& test)
{
    const auto start = std::chrono::steady_clock::now();
    // Fixed once for the whole wait: a timeout of 60 s with 20 s of budget left gives 20 s.
    const std::chrono::milliseconds allowed = PlayTimeBudget::Left(timeout);
    const auto until = start + allowed;
    GoldenImage::Picture picture;
    // The time is checked only after a look, so even a spent budget gives the test one screen. The
    // loop also stops once the program has ended, rather than waiting out the time.
    do
    {
        if (act)
            act();
        screen_.Take(picture);
        if (test(picture))
        {
            // Where the time goes, for a test that comes near its limit.
            std::cout << name_ << ": " << step << " after "
                      << std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() << " s" << std::endl;
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (std::chrono::steady_clock::now() < until && program_->Running());
    Keep(picture, step);
    if (allowed < timeout)
        std::cout << name_ << ": " << step << " cut short: the play tests' time has run out" << std::endl;
    return false;
}

std::optional<int> ProgramOnScreen::WaitForExit(std::chrono::seconds timeout)
{
    return program_->WaitForExit(PlayTimeBudget::Left(timeout));
}
