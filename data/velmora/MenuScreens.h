#pragma once

// The menus of the full interface file outside flight: the main menu and
// its pad variant, campaign chapters, briefings, statistics, leaderboards,
// credits, game over and the exit warning.

class InterfaceFileBuilder;

class MenuScreens
{
public:
    static constexpr int kMainMenu = 1;
    static constexpr int kChapters = 13;
    static constexpr int kBriefing = 22;
    static constexpr int kExitWarning = 8;

    static void AddTo(InterfaceFileBuilder& file);
};
