#include "game/app/flight/HyperjumpFlight.h"

#include "game/app/Game.h"
#include "game/app/HyperjumpSequence.h"
#include "game/app/JumpArrivalSave.h"
#include "game/app/MenuScreenTexts.h"
#include "game/app/ScreenWork.h"
#include "game/world/Fleet.h"
#include "game/world/FleetManager.h"
#include "game/world/Player.h"
#include "game/world/SolarSystem.h"
#include "game/world/StrategicMap.h"
#include "game/world/WorldClearance.h"
#include "game/world/WorldObjects.h"

void HyperjumpFlight::Update(float seconds)
{
    if (!game_.player_)
        return;
    if (!game_.hyperjump_)
        game_.hyperjump_ =
            std::make_unique<HyperjumpSequence>(*game_.player_, WorldObjects::Instance(), FleetManager::Instance(),
                                                SolarSystem::Instance(), WorldClearance::FromInstances());
    game_.hyperjump_->Update(seconds, {[this] { SaveAtJumpArrival(); }, [this] { FinishHyperjump(); }});
}

void HyperjumpFlight::SaveAtJumpArrival()
{
    JumpArrivalSave::State state{game_.campaign,           game_.chapter,   game_.chapterToSave,
                                 game_.fleetToSaveChapter, game_.saveDelay, game_.savePending};
    const Vector4 target = game_.player_->GetJumpTarget();
    const bool chapterChanged = JumpArrivalSave::Apply(
        state, game_.IsIdle(),
        [target](std::int32_t fleetId) {
            const Fleet* fleet = FleetManager::Instance().FindFleet(fleetId);
            return fleet != nullptr &&
                   FleetManager::MapDistance(fleet->GetPosition(), target) < FleetManager::kEnterWorldDistance;
        },
        [this](std::int32_t saveCampaign, std::int32_t saveChapter, bool autosave) {
            return game_.GetStateSaves().SaveGame(saveCampaign, saveChapter, autosave);
        });
    game_.chapter = state.chapter;
    game_.chapterToSave = state.chapterToSave;
    game_.fleetToSaveChapter = state.fleetToSaveChapter;
    game_.saveDelay = state.saveDelay;
    game_.savePending = state.savePending;
    if (chapterChanged)
        game_.ShowScreen(MenuScreenTexts::kBriefingScreen, true);
}

void HyperjumpFlight::FinishHyperjump()
{
    game_.nearestTargetFlag = false;
    game_.nextMissionTargetFlag = false;
    game_.ChooseMusic(false);
    StrategicMap::Instance().Close(false);
    const std::int32_t screenId = game_.GetCurrentScreenId();
    if (screenId != ScreenId::kFlight && screenId != MenuScreenTexts::kBriefingScreen)
        game_.ShowScreen(ScreenId::kFlight, false);
}
