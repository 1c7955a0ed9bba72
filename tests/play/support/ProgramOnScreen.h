#pragma once

#include "PlayerInput.h"
#include "ScreenGrab.h"
#include "ScreenRegion.h"
#include "support/XConnection.h"
#include "support/WatchedProcess.h"
#include "support/XvfbDisplay.h"

#include "TempFolder.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A built program run as a person runs it: on an X server of its own the
// size of its window, with fresh home and XDG folders, and driven by real
// key and mouse events. The program's output goes to "<name>.log" in the
// working folder; a screen a wait gave up on is kept as "<name>.<step>.png".
class ProgramOnScreen
{
public:
    static constexpr int kScreenWidth = 1280;
    static constexpr int kScreenHeight = 720;

    // A file the player's home holds before the program starts, its path
    // relative to the home folder.
    struct HomeFile
    {
        std::string path;
        std::string text;
    };

    // The environment's extra "NAME=value" entries go over the fresh ones.
    // The program leads a process group of its own, which ends with the
    // object.
    ProgramOnScreen(const std::string& name, const std::string& program, const std::string& workingFolder,
                    const std::vector<std::string>& environment = {}, const std::vector<HomeFile>& homeFiles = {});

    // What a program on the display gets from a fresh home: the display,
    // software GL, no sound, a window, and the home's XDG folders.
    static std::vector<std::string> Environment(const std::string& display, const std::string& home);
    // Writes each file into the folder, its path relative to it.
    static void WriteFiles(const std::string& folder, const std::vector<HomeFile>& files);

    // The server is up, the program started and this side connected.
    bool Ready() const;
    const std::string& DisplayName() const { return display_.Name(); }
    WatchedProcess& Process() { return *program_; }
    const PlayerInput& Input() const { return input_; }
    const ScreenGrab& Screen() const { return screen_; }
    GoldenImage::Picture Take() const { return screen_.Take(); }
    std::string LogTail() const;
    // All the program wrote to its standard output and error so far.
    std::string Output() const;
    // The program's fresh home folder; its XDG folders are "config", "data",
    // "cache" and "state" in it.
    std::string HomePath() const { return home_.PathOf(""); }

    // Takes the screen until the test passes on it or the time runs out,
    // or the play tests' own time (PlayTimeBudget). A timeout keeps the last
    // screen as "<name>.<step>.png".
    bool WaitFor(const std::string& step, std::chrono::seconds timeout,
                 const std::function<bool(const GoldenImage::Picture&)>& test);
    // As WaitFor, doing something before each look (a key held, a click).
    bool WaitWhile(const std::string& step, std::chrono::seconds timeout, const std::function<void()>& act,
                   const std::function<bool(const GoldenImage::Picture&)>& test);
    void Keep(const GoldenImage::Picture& picture, const std::string& step) const;
    // The program's exit code once it ended within the time (and the play
    // tests' own time).
    std::optional<int> WaitForExit(std::chrono::seconds timeout);

private:
    std::string name_;
    TempFolder home_;
    XvfbDisplay display_;
    std::unique_ptr<WatchedProcess> program_;
    XConnection connection_;
    PlayerInput input_;
    ScreenGrab screen_;
};
