#pragma once

#include "game/app/StatisticsScreen.h"

#include <optional>

struct GameParts;

// The statistics screen from the world and the player, or from the chapter
// left last. Main thread only.
class ChapterStatistics
{
public:
    // The player gives the figures of the chapter being played; the
    // achievements, when there are any, are asked for after drawing.
    explicit ChapterStatistics(const GameParts& parts) : parts_(parts) {}

    // The figures of the chapter being left, taken before the world's reset
    // zeroes the play time and kills: the statistics screen of the main menu
    // shows them until the next chapter starts.
    void KeepChapter(const PlayerStatistics& statistics) { lastChapter_ = statistics; }
    // The statistics screen, then the achievements read. Outside a chapter
    // the one left last shows; before any, the screen says that no game is
    // loaded.
    void DrawStatistics(bool inChapter) const;

private:
    const GameParts& parts_;
    std::optional<PlayerStatistics> lastChapter_;
};
