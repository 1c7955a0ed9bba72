#pragma once

#include "game/app/StatisticsScreen.h"

#include <optional>

class Game;

// The statistics screen from the world and the player, or from the chapter
// left last. Main thread only.
class ChapterStatistics
{
public:
    explicit ChapterStatistics(Game& game) : game_(game) {}

    // The figures of the chapter being left, taken before the world's reset
    // zeroes the play time and kills: the statistics screen of the main menu
    // shows them until the next chapter starts.
    void KeepChapter(const PlayerStatistics& statistics) { lastChapter_ = statistics; }
    // The statistics screen, then the achievements read.
    void DrawStatistics();

private:
    Game& game_;
    std::optional<PlayerStatistics> lastChapter_;
};
