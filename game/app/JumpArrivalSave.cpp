#include "game/app/JumpArrivalSave.h"

bool JumpArrivalSave::Apply(State& state, bool idle, const FleetReached& fleetReached, const SaveRequest& save)
{
    // The chapter it waits for is already the one being played.
    if (state.chapterToSave > 1 && state.chapterToSave == state.chapter)
        state.chapterToSave = -1;
    if (!idle)
        return false;
    const bool chapterDue = state.chapterToSave > 1 &&
                            (state.fleetToSaveChapter < 1 || fleetReached(state.fleetToSaveChapter));
    if (chapterDue)
    {
        const std::int32_t nextChapter = state.chapterToSave;
        state.chapterToSave = -1;
        state.fleetToSaveChapter = 0;
        if (save(state.campaign, nextChapter, false))
        {
            state.saveDelay = kSaveDelaySeconds;
            state.savePending = true;
        }
        // A busy save manager must not hold the player in the old chapter.
        state.chapter = nextChapter;
        return true;
    }
    if (state.saveDelay <= 0.0f && save(state.campaign, state.chapter, true))
    {
        state.saveDelay = kSaveDelaySeconds;
        state.savePending = true;
    }
    return false;
}
