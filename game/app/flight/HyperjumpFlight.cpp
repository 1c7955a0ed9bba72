/*
 * Advances the hyperjump and applies its results to the game. Update builds the sequence on first
 * use and hands it two callbacks, one that saves or changes the chapter at arrival and one that
 * returns the game to flight. The arrival rules work on a copy of the game's save values, which is
 * copied back before the briefing is shown.
 */
#include "game/app/flight/HyperjumpFlight.h"

#include "game/app/GameParts.h"
#include "game/app/HyperjumpSequence.h"
#include "game/app/JumpArrivalSave.h"
#include "game/app/MenuScreenTexts.h"
#include "game/app/ScreenWork.h"
#include "game/app/saves/GameStateSaves.h"
#include "game/world/Fleet.h"
#include "game/world/FleetManager.h"
#include "game/world/Player.h"
#include "game/world/SolarSystem.h"
#include "game/world/StrategicMap.h"
#include "game/world/WorldClearance.h"
#include "game/world/WorldObjects.h"

void HyperjumpFlight::Update(float seconds)
{
    if (!state_.parts.player)
        return;
    // Once built, the sequence is reused without a look at the player, so it has to be dropped
    // together with the player it was made for.
    if (!state_.hyperjump)
        state_.hyperjump = std::make_unique<HyperjumpSequence>(*state_.parts.player, WorldObjects::Instance(),
                                                               FleetManager::Instance(), SolarSystem::Instance(),
                                                               WorldClearance::FromInstances());
    state_.hyperjump->Update(seconds, {[this] { SaveAtJumpArrival(); }, [this] { FinishHyperjump(); }});
}

void HyperjumpFlight::SaveAtJumpArrival()
{
    JumpArrivalSave::State arrival{state_.campaign,           state_.chapter,   state_.chapterToSave,
                                   state_.fleetToSaveChapter, state_.saveDelay, state_.savePending};
    const Vector4 target = state_.parts.player->GetJumpTarget();
    const bool chapterChanged = JumpArrivalSave::Apply(
        arrival, state_.isIdle(),
        [target](std::int32_t fleetId) {
            const Fleet* fleet = FleetManager::Instance().FindFleet(fleetId);
            // An id that no longer finds a fleet counts as not being at the target.
            return fleet != nullptr &&
                   FleetManager::MapDistance(fleet->GetPosition(), target) < FleetManager::kEnterWorldDistance;
        },
        [this](std::int32_t saveCampaign, std::int32_t saveChapter, bool autosave) {
            // Called through Apply, while the game's own chapter is still the old one, so the
            // values to save come as arguments.
            return state_.stateSaves.SaveGame(saveCampaign, saveChapter, autosave);
        });
    // Written back before the briefing opens, so that whatever showScreen runs finds the new
    // chapter.
    state_.chapter = arrival.chapter;
    state_.chapterToSave = arrival.chapterToSave;
    state_.fleetToSaveChapter = arrival.fleetToSaveChapter;
    state_.saveDelay = arrival.saveDelay;
    state_.savePending = arrival.savePending;
    if (chapterChanged)
        state_.showScreen(MenuScreenTexts::kBriefingScreen, true);
}

void HyperjumpFlight::FinishHyperjump()
{
    state_.nearestTargetFlag = false;
    state_.nextMissionTargetFlag = false;
    state_.chooseMusic(false);
    StrategicMap::Instance().Close(false);
    const std::int32_t screenId = state_.currentScreenId();
    // A briefing opened at arrival stays up instead of being replaced by the flight screen.
    if (screenId != ScreenId::kFlight && screenId != MenuScreenTexts::kBriefingScreen)
        state_.showScreen(ScreenId::kFlight, false);
}
