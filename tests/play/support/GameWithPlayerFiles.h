#pragma once

#include "LowDetailSettings.h"
#include "MenuWalk.h"
#include "ProgramOnScreen.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

// velmora as a player starts it, with the player's own files in a fresh
// home (app.ini, saves, the profile), on a game folder of its own that links
// to each file and folder of the demo set: what the game writes into its
// folder (a crash report) stays the test's, and a file given for the game
// folder takes its link's place. What the game says is read whole: its
// output (the terminal's lines) and its log, Velmora.log in the player's
// data folder.
class GameWithPlayerFiles
{
public:
    using File = ProgramOnScreen::HomeFile;
    using Setting = AppIniSetting;

    struct Files
    {
        // Their paths relative to the home and to the game folder.
        std::vector<File> home;
        std::vector<File> gameFolder;
    };

    GameWithPlayerFiles(const std::string& name, const Files& files);

    // Fills the folder with links to the demo set's files and folders, the
    // given files in their places.
    static void LinkTheSet(const std::string& folder, const std::vector<File>& own);

    // The player's own app.ini ("config/Velmora/app.ini") at the detail
    // docs/playing.md recommends for a machine without a GPU (Low), with
    // the given settings after it, in the game's own form.
    static File PlayerAppIni(const std::vector<Setting>& settings = {});

    bool Ready() const { return game_->Ready(); }
    ProgramOnScreen& Game() { return *game_; }
    MenuWalk& Walk() { return *walk_; }
    std::string GameFolder() const { return folder_.PathOf("game"); }
    std::string Output() const { return game_->Output(); }
    std::string Log() const;
    // The line once in the output and once in the log.
    ::testing::AssertionResult SaysOnce(const std::string& line) const;

private:
    TempFolder folder_;
    std::unique_ptr<ProgramOnScreen> game_;
    std::unique_ptr<MenuWalk> walk_;
};
