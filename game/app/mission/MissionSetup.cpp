/*
 * Builds and tears down the world of a chapter, a loaded save or the scene behind the main menu.
 * SetupMission connects the managers first, loads the logic and state or applies the save, and
 * then brings the ships into the world, lights it and sets up the map. Much of the state lives in
 * singletons that outlast a mission, so ClearWorld has to empty them, letting go of pointers
 * before the ships they point at are destroyed. UpdateMissionLogic runs the scripts between the
 * two.
 */
#include "game/app/mission/MissionSetup.h"

#include "game/app/DialogPlayer.h"
#include "game/app/GameParts.h"
#include "game/app/GameServiceListeners.h"
#include "game/app/GameSoundManager.h"
#include "game/app/HudMessages.h"
#include "game/app/HyperjumpSequence.h"
#include "game/app/MenuFlyby.h"
#include "game/app/PlayerStatisticsSource.h"
#include "game/app/QuestManager.h"
#include "game/app/SaveManager.h"
#include "game/app/ScoreSubmission.h"
#include "game/app/ScreenFade.h"
#include "game/app/ScreenNotice.h"
#include "game/app/ScreenWork.h"
#include "game/app/frame/FrameOverlays.h"
#include "game/app/menus/ChapterStatistics.h"
#include "game/app/saves/GameStateSaves.h"
#include "game/interface/InterfaceManager.h"
#include "game/logic/LogicActions.h"
#include "game/logic/LogicConditions.h"
#include "game/logic/LogicManager.h"
#include "game/logic/LogicStorages.h"
#include "game/logic/LogicTimers.h"
#include "game/world/Bullet.h"
#include "game/world/ChaseCamera.h"
#include "game/world/DockingBay.h"
#include "game/world/EffectPool.h"
#include "game/world/Fleet.h"
#include "game/world/FleetManager.h"
#include "game/world/HudQuads.h"
#include "game/world/MapFleetList.h"
#include "game/world/ParameterDatabase.h"
#include "game/world/PartyRelations.h"
#include "game/world/Player.h"
#include "game/world/Ship.h"
#include "game/world/ShipRegistry.h"
#include "game/world/SolarSystem.h"
#include "game/world/SpecialObjectPools.h"
#include "game/world/StrategicMap.h"
#include "game/world/WorldObjects.h"

#include "render/Camera.h"
#include "render/Renderer.h"

void MissionSetup::ReturnToMenuScene()
{
    // The old world has to go first: SetupMission resets the relations and the fleets but does not
    // itself empty the ship registry, the quests or the timers.
    Reset();
    StartMenuScene();
    state_.showScreen(ScreenId::kMainMenu, false);
}

void MissionSetup::StartChapterLogic(std::int32_t number)
{
    // Number 0 is the menu scene, whose logic has a file number of its own while its state is
    // loaded as 0. For chapter 3 both calls get 3.
    LogicManager::Instance().LoadMission(number == 0 ? kMenuSceneLogicFile : number);
    state_.stateSaves.LoadMissionFile(number);
}

void MissionSetup::AddRegisteredShipsToWorld(const Ship* playerShip)
{
    // The mission's ships are only registered by the state reader; they fly
    // and fight once in the world. The player's ship joins it on its own.
    WorldObjects& world = WorldObjects::Instance();
    // The registry owns the ships and the world is handed plain pointers. Dead ships are left out,
    // and with a null playerShip all living ones are added.
    for (const std::unique_ptr<Ship>& registered : ShipRegistry::Instance().GetShips())
    {
        if (registered.get() != playerShip && registered->IsAlive())
            world.AddToWorld(registered.get(), true);
    }
    // Once, after the last ship is in, so that the lists cover them all.
    world.RebuildLists();
}

void MissionSetup::ConnectWorld()
{
    WorldObjects& world = WorldObjects::Instance();
    world.SetSoundPlayer(state_.parts.sounds);
    world.SetPlayer(state_.parts.player);
    Bullet::SetWorld(&world);
    Bullet::SetSoundPlayer(state_.parts.sounds);
    // Shared with the callback set below, whose captured copy keeps the conditions alive after
    // this method returns, until the callback is replaced.
    auto conditions = std::make_shared<LogicConditions>(
        LogicTimers::Instance(), LogicStorages::Instance(), world, ShipRegistry::Instance(), FleetManager::Instance(),
        [] {
            // Asked at each evaluation, because the renderer or its camera may not exist yet; the
            // position is then the origin.
            const Renderer* renderer = PeekStartedRenderer();
            return renderer && renderer->camera ? renderer->camera->position : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
        });
    conditions->SetPlayer(state_.parts.player);
    // Both callbacks read the flags when a condition is tested, so later changes count. They
    // capture this object, which must therefore outlive them.
    conditions->SetInputFlags([this] { return state_.nearestTargetFlag; },
                              [this] { return state_.nextMissionTargetFlag; });
    conditions->SetShownState(state_.shownState);
    LogicManager::Instance().SetConditionTest([conditions](LogicManager&, const LogicCommand& condition) {
        return conditions->EvaluateLogicCondition(condition);
    });
    InstallLogicActions();
    Ship::SetHudMessages(&HudMessages::Instance());
    Bullet::SetKillRecorder(state_.parts.player);
    FleetManager::Instance().SetShipSurroundings(state_.shipSurroundings.get());
}

void MissionSetup::InstallLogicActions()
{
    const LogicActionTargets targets{LogicTimers::Instance(),        LogicStorages::Instance(),
                                     QuestManager::Instance(),       HudMessages::Instance(),
                                     WorldObjects::Instance(),       ShipRegistry::Instance(),
                                     FleetManager::Instance(),       PartyRelations::Instance(),
                                     SpecialObjectPools::Instance(), ParameterDatabase::Instance()};
    // LogicActions receives a plain reference to the host, so the runner below captures the host
    // next to the actions to keep it alive as long as they can run.
    auto host = state_.makeLogicHost();
    auto actions = std::make_shared<LogicActions>(targets, *host, state_.parts.player, [] {
        const Renderer* renderer = PeekStartedRenderer();
        return renderer && renderer->camera ? renderer->camera->position : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    });
    LogicManager::Instance().SetActionRunner([host, actions](LogicManager& logic, const LogicCommand& action) {
        actions->ExecuteLogicAction(logic, action);
    });
}

void MissionSetup::ConnectFleets()
{
    // The callback fills the bytes, length and format of the caller's state from the save manager,
    // and its result says whether there was one.
    FleetManager::Instance().SetSavedStateSource([](SavedGameState& state) {
        return SaveManager::Instance().GetRetainedState(state.bytes, state.length, state.format);
    });
    QuestManager::Instance().SetFleetLookup([](std::int32_t fleetId) -> std::optional<QuestFleet> {
        const Fleet* fleet = FleetManager::Instance().FindFleet(fleetId);
        if (fleet == nullptr)
            return std::nullopt;
        // Position and state are handed over as values, so the quests hold no pointer to a fleet
        // that may be deleted later. An unknown id gives an empty result.
        return QuestFleet{fleet->GetPosition(), fleet->GetState()};
    });
}

void MissionSetup::UpdateMissionLogic(float seconds)
{
    const Ship* ship = state_.parts.player ? state_.parts.player->GetShip() : nullptr;
    // Scripts stand still while a living ship is in any state other than idle, docked or free
    // flight, such as a jump. A dead or absent ship does not hold them up, so the menu scene,
    // which has no player's ship, still runs its logic.
    if (ship != nullptr && ship->IsAlive())
    {
        const std::int32_t state = ship->GetAiState();
        if (state != Ship::kIdleState && state != Ship::kDockedState && state != Ship::kFreeFlightState)
            return;
    }
    // The logic goes before the timers, so its conditions see the times as the previous step left
    // them.
    LogicManager::Instance().Update(seconds);
    LogicTimers::Instance().Update(seconds);
}

void MissionSetup::SetupStrategicMap() const
{
    StrategicMap& map = StrategicMap::Instance();
    map.SetupForMission(state_.aspect);
    // The fleets get the map as their fog after it has been set up for this mission.
    FleetManager::Instance().SetMapFog(&map);
}

void MissionSetup::ResetStrategicMap() const
{
    StrategicMap::Instance().Reset();
    // The fleets are deleted with the world, so neither the list nor the
    // player keeps any of them.
    MapFleetList::Instance().Select(nullptr);
    if (state_.parts.player)
        state_.parts.player->SelectFleet(std::nullopt);
}

void MissionSetup::Reset()
{
    // Comes first because it still needs inChapter and the ships to keep the chapter's statistics.
    ClearWorld();
    // Answers of the platform's services that came during the old game are dropped here, with
    // their retries, so that they raise no notice in the next one.
    state_.notices.listeners.platformNotice1.store(0, std::memory_order_release);
    state_.notices.listeners.platformNotice1Value.store(0, std::memory_order_release);
    state_.notices.listeners.platformNotice2.store(0, std::memory_order_release);
    state_.notices.listeners.platformNotice3.store(0, std::memory_order_release);
    state_.notices.listeners.achievementEvent.store(0, std::memory_order_release);
    state_.notices.listeners.scoreResultFlag.store(0, std::memory_order_release);
    state_.notices.listeners.scoreResult.store(0, std::memory_order_release);
    state_.notices.platformNotice1Retry = false;
    state_.notices.platformNotice2Retry = false;
    state_.notices.platformNotice1RequiredKB = 0;
    state_.notices.spaceNotice.Clear();
    state_.notices.deviceNotice.Clear();
    state_.notices.damagedContentNotice.Clear();
    // A new game or a load asked for in the old game must not start on top of the next.
    state_.pendingNewMission = false;
    state_.pendingSaveLoad = false;
    // A failed submission is not shown again in the next game.
    if (state_.scoreSubmission)
        state_.scoreSubmission->Reset();
}

void MissionSetup::ClearWorld()
{
    SaveManager::Instance().ReleaseRetainedState();
    // The registry's ships go with the world.
    state_.nearbyCarrier = nullptr;
    // Gathered here because the ships and the player's counts are both wiped further down. The
    // menu scene is no chapter and keeps nothing.
    if (state_.parts.player && state_.inChapter)
        state_.chapterStatistics.KeepChapter(
            GatherPlayerStatistics(WorldObjects::Instance().GetShips(), *state_.parts.player));
    if (state_.parts.player)
        state_.parts.player->GetStats().Clear();
    // Lowered once the chapter is kept, so that a second clearing in a row does not keep it again
    // with empty counts.
    state_.inChapter = false;
    // Drops the selected fleets while they still exist; FleetManager deletes them below.
    ResetStrategicMap();
    state_.menuFlyby.Reset();
    // A jump cut short goes with its world: the fleets it was bringing in
    // are deleted, and the next jump starts from its beginning.
    state_.hyperjump.reset();
    // A transmission of the old world ends with it; a video gives the music
    // and effects their volumes back.
    DialogPlayer& dialogs = DialogPlayer::Instance();
    dialogs.Stop();
    dialogs.Abort();
    // The scripts go before the ships and fleets that their conditions and actions look up.
    LogicManager::Instance().Clear();
    LogicStorages::Instance().Clear();
    LogicTimers::Instance().Clear();
    SpecialObjectPools& specialObjects = SpecialObjectPools::Instance();
    specialObjects.Reset();
    QuestManager::Instance().Clear();
    PartyRelations::Instance().ResetRelations();
    EffectPool::Instance().HideAll();
    WorldObjects& world = WorldObjects::Instance();
    world.Reset();
    world.ClearShipVectors();
    // The fleets and the world point at the registry's ships.
    FleetManager::Instance().Clear();
    ShipRegistry::Instance().Clear();
    specialObjects.Reset();
    HudMessages::Instance().Clear();
    SolarSystem::Instance().Clear();
    if (state_.parts.player)
        state_.parts.player->Release();
}

bool MissionSetup::SetupMission(std::int32_t mode, std::int32_t mission, bool fade)
{
    // Mission 0 or below is the menu scene, anything above a chapter; inChapter, set at the end,
    // is the exact opposite.
    state_.menuScene = mission < 1;
    state_.chapterToSave = -1;
    state_.lock = false;
    state_.saveDelay = mode == kFromSave ? kLoadedSaveDelaySeconds : 0.0f;
    // Done before any logic or state is loaded, so that the conditions and actions are in place
    // when the scripts first run.
    ConnectWorld();
    HudQuads& quads = HudQuads::Instance();
    for (const std::int32_t quad : kMissionQuads)
        quads.SetQuadColour(quad, static_cast<std::int32_t>(kMissionQuadColour));
    PartyRelations::Instance().ResetRelations();
    FleetManager::Instance().Clear();
    if (fade)
        state_.fadeTimer = ScreenFade::kSeconds;
    if (state_.parts.player)
        state_.parts.player->Setup();
    HudMessages& messages = HudMessages::Instance();
    messages.SetFont(InterfaceManager::Instance().FindFont(FrameOverlays::kTextFont));
    messages.SetDisabled(false);
    if (mode == kFromSave)
    {
        // On failure the method stops half way: the connections and the fields set above stay
        // changed, while no ship has joined the world and inChapter and paused keep their old
        // values. The caller has to deal with that.
        if (!state_.stateSaves.ApplyLoadedSave())
            return false;
    }
    else
    {
        StartChapterLogic(mission);
    }
    // Fetched only now, because the load above is what gives the player a ship. It can still be
    // null, as in the menu scene.
    Ship* ship = state_.parts.player ? state_.parts.player->GetShip() : nullptr;
    if (state_.parts.player)
    {
        // Steering and roll held at the end of the last game would otherwise carry on into this
        // one.
        state_.parts.player->SetSteering(0.0f, 0.0f, false);
        state_.parts.player->SetRollInput(0.0f);
    }
    WorldObjects& world = WorldObjects::Instance();
    // The player's ship enters here, at the position the player has on the map, which is why the
    // next call leaves it out. A ship implies a player, so the pointer needs no check of its own.
    if (ship != nullptr)
        world.StartMission(*ship, false, state_.parts.player->GetMapPosition().position);
    AddRegisteredShipsToWorld(ship);
    world.ShowAll();
    // A ship that starts in a carrier's hangar sits docked there.
    Ship* carrier = ship != nullptr ? ShipRegistry::Instance().FindShip(ship->GetDockedAtId()) : nullptr;
    // With no such carrier, no docking bay or no free slot, the ship stays where it was placed.
    if (carrier != nullptr && carrier->GetDockingBay() != nullptr && carrier->GetDockingBay()->HasFreeSlot())
    {
        ship->Dock(*carrier);
        // The bay stands open, so that the player sees the ship waiting.
        carrier->OpenHangarDoors();
    }
    SolarSystem& solarSystem = SolarSystem::Instance();
    solarSystem.UpdateSunLight();
    solarSystem.UpdatePlanetScales();
    solarSystem.PlaceLights();
    state_.chooseMusic(false);
    // Left until the ships and fleets are loaded, as the map is set up for the mission they belong
    // to.
    SetupStrategicMap();
    MapFleetList::Instance().SetFont(InterfaceManager::Instance().FindFont(FrameOverlays::kTextFont));
    // Set last, so a load that failed above is not counted as a chapter begun.
    state_.inChapter = mission > 0;
    state_.paused = false;
    state_.missionIdle = false;
    return true;
}

void MissionSetup::StartMenuScene()
{
    state_.campaign = -1;
    SetupMission(0, 0, true);
    if (state_.parts.player)
    {
        state_.parts.player->SetViewMode(ChaseCamera::kDeath);
        state_.parts.player->GetCamera().ResetDeathPlacement();
        // The scene has no ship of the player's for the camera to follow.
        state_.parts.player->GetCamera().WatchFromDeathPlacement();
    }
    // Has to follow SetupMission, which turns the messages on for every mission.
    HudMessages::Instance().SetDisabled(true);
}

void MissionSetup::FinishLoad(bool fullState)
{
    // The player keeps a ship's number across the load; the ship itself is looked up among those
    // now registered.
    Ship* ship = state_.parts.player ? ShipRegistry::Instance().FindShip(state_.parts.player->GetShipId()) : nullptr;
    if (ship != nullptr)
    {
        state_.parts.player->TakeShip(*ship);
        // A docked ship keeps its state, so it stays in its carrier; any other starts in free
        // flight, whatever it was doing when saved.
        if (ship->GetAiState() != kDockedState)
            ship->SetFreeFlight(0.0f);
    }
    if (fullState)
    {
        // Only a full state brings back attacks in progress and the fleets' ships in the world.
        // The ship passed here may be null.
        ShipRegistry::Instance().ResumeSavedAttacks(ship);
        FleetManager::Instance().LoadShipsInWorld();
    }
    // Fleets and registered ships are mended with the same mask, so that the two agree on their
    // parties. This is done for full and partial states alike, after the fleets' ships are loaded.
    FleetManager::Instance().RepairParties(kRepairedPartyMask);
    ShipRegistry::Instance().HealParties(kRepairedPartyMask);
}
