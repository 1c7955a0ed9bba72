#pragma once

#include <cstdint>
#include <functional>

// What a finished hyperjump saves: the pending chapter change once the
// player reached the fleet it waits for, otherwise an autosave when the
// last save is long enough ago.
class JumpArrivalSave
{
public:
    static constexpr float kSaveDelaySeconds = 60.0f;

    // The game's values the rules read and change.
    struct State
    {
        std::int32_t campaign = -1;
        std::int32_t chapter = -1;
        std::int32_t chapterToSave = 0;
        std::int32_t fleetToSaveChapter = -1;
        float saveDelay = 0.0f;
        bool savePending = false;
    };
    // The save manager's acceptance of a save of (campaign, chapter, autosave).
    using SaveRequest = std::function<bool(std::int32_t campaign, std::int32_t chapter, bool autosave)>;
    // Whether the fleet of that ID exists and lies within reach of the jump target.
    using FleetReached = std::function<bool(std::int32_t fleetId)>;

    // True when the chapter changed; the caller then shows the chapter's end.
    static bool Apply(State& state, bool idle, const FleetReached& fleetReached, const SaveRequest& save);
};
