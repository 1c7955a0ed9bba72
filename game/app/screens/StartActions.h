#pragma once

#include <cstdint>

class BriefingActions;
class ChapterStatistics;
class DisplayOptionActions;
class DisplaySettings;
class DockActions;
class MapActions;
class SaveRequests;
class SoundOptionActions;

// The start action of a screen just shown: each fills its screen from the
// game's state or asks for what it shows. Main thread only.
class StartActions
{
public:
    // The rooms that fill the screens.
    struct Rooms
    {
        ChapterStatistics& statistics;
        SoundOptionActions& soundOptions;
        DisplaySettings& displaySettings;
        DisplayOptionActions& displayOptions;
        SaveRequests& saves;
        BriefingActions& briefing;
        MapActions& map;
        DockActions& dock;
    };

    // inChapter and campaign are the game's: a chapter runs, and the
    // campaign chosen (-1 while none).
    StartActions(const Rooms& rooms, const bool& inChapter, const std::int32_t& campaign)
        : rooms_(rooms), inChapter_(inChapter), campaign_(campaign)
    {
    }

    void Run();

private:
    Rooms rooms_;
    const bool& inChapter_;
    const std::int32_t& campaign_;
};
