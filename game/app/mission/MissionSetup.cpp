#include "game/app/mission/MissionSetup.h"

#include "game/app/Game.h"
#include "game/app/GameLogicHost.h"
#include "game/app/GameSoundManager.h"
#include "game/app/HudMessages.h"
#include "game/app/QuestManager.h"
#include "game/app/SaveManager.h"
#include "game/app/ScreenWork.h"
#include "game/logic/LogicActions.h"
#include "game/logic/LogicConditions.h"
#include "game/logic/LogicManager.h"
#include "game/logic/LogicStorages.h"
#include "game/logic/LogicTimers.h"
#include "game/world/Bullet.h"
#include "game/world/Fleet.h"
#include "game/world/FleetManager.h"
#include "game/world/MapFleetList.h"
#include "game/world/ParameterDatabase.h"
#include "game/world/PartyRelations.h"
#include "game/world/Player.h"
#include "game/world/Ship.h"
#include "game/world/ShipRegistry.h"
#include "game/world/SpecialObjectPools.h"
#include "game/world/StrategicMap.h"
#include "game/world/WorldObjects.h"

#include "render/Camera.h"
#include "render/Renderer.h"

void MissionSetup::ReturnToMenuScene()
{
    game_.Reset();
    game_.StartMenuScene();
    game_.ShowScreen(ScreenId::kMainMenu, false);
}

void MissionSetup::StartChapterLogic(std::int32_t number)
{
    LogicManager::Instance().LoadMission(number == 0 ? Game::kMenuSceneLogicFile : number);
    game_.LoadMissionFile(number);
}

void MissionSetup::AddRegisteredShipsToWorld(const Ship* playerShip)
{
    // The mission's ships are only registered by the state reader; they fly
    // and fight once in the world. The player's ship joins it on its own.
    WorldObjects& world = WorldObjects::Instance();
    for (const std::unique_ptr<Ship>& registered : ShipRegistry::Instance().GetShips())
    {
        if (registered.get() != playerShip && registered->IsAlive())
            world.AddToWorld(registered.get(), true);
    }
    world.RebuildLists();
}

void MissionSetup::ConnectWorld()
{
    WorldObjects& world = WorldObjects::Instance();
    world.SetSoundPlayer(game_.sounds_.get());
    world.SetPlayer(game_.player_.get());
    Bullet::SetWorld(&world);
    Bullet::SetSoundPlayer(game_.sounds_.get());
    auto conditions = std::make_shared<LogicConditions>(
        LogicTimers::Instance(), LogicStorages::Instance(), world, ShipRegistry::Instance(), FleetManager::Instance(),
        [] {
            const Renderer* renderer = PeekStartedRenderer();
            return renderer && renderer->camera ? renderer->camera->position : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
        });
    conditions->SetPlayer(game_.player_.get());
    conditions->SetInputFlags([this] { return game_.nearestTargetFlag; },
                              [this] { return game_.nextMissionTargetFlag; });
    conditions->SetShownState([this] { return game_.GetShownState(); });
    LogicManager::Instance().SetConditionTest([conditions](LogicManager&, const LogicCommand& condition) {
        return conditions->EvaluateLogicCondition(condition);
    });
    InstallLogicActions();
    Ship::SetHudMessages(&HudMessages::Instance());
    Bullet::SetKillRecorder(game_.player_.get());
    FleetManager::Instance().SetShipSurroundings(game_.shipSurroundings_.get());
}

void MissionSetup::InstallLogicActions()
{
    const LogicActionTargets targets{LogicTimers::Instance(),        LogicStorages::Instance(),
                                     QuestManager::Instance(),       HudMessages::Instance(),
                                     WorldObjects::Instance(),       ShipRegistry::Instance(),
                                     FleetManager::Instance(),       PartyRelations::Instance(),
                                     SpecialObjectPools::Instance(), ParameterDatabase::Instance()};
    auto host = std::make_shared<GameLogicHost>(game_);
    auto actions = std::make_shared<LogicActions>(targets, *host, game_.player_.get(), [] {
        const Renderer* renderer = PeekStartedRenderer();
        return renderer && renderer->camera ? renderer->camera->position : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    });
    LogicManager::Instance().SetActionRunner([host, actions](LogicManager& logic, const LogicCommand& action) {
        actions->ExecuteLogicAction(logic, action);
    });
}

void MissionSetup::ConnectFleets()
{
    FleetManager::Instance().SetSavedStateSource([](SavedGameState& state) {
        return SaveManager::Instance().GetRetainedState(state.bytes, state.length, state.format);
    });
    QuestManager::Instance().SetFleetLookup([](std::int32_t fleetId) -> std::optional<QuestFleet> {
        const Fleet* fleet = FleetManager::Instance().FindFleet(fleetId);
        if (fleet == nullptr)
            return std::nullopt;
        return QuestFleet{fleet->GetPosition(), fleet->GetState()};
    });
}

void MissionSetup::UpdateMissionLogic(float seconds)
{
    const Ship* ship = game_.player_ ? game_.player_->GetShip() : nullptr;
    if (ship != nullptr && ship->IsAlive())
    {
        const std::int32_t state = ship->GetAiState();
        if (state != Ship::kIdleState && state != Ship::kDockedState && state != Ship::kFreeFlightState)
            return;
    }
    LogicManager::Instance().Update(seconds);
    LogicTimers::Instance().Update(seconds);
}

void MissionSetup::SetupStrategicMap() const
{
    StrategicMap& map = StrategicMap::Instance();
    map.SetupForMission(game_.aspect);
    FleetManager::Instance().SetMapFog(&map);
}

void MissionSetup::ResetStrategicMap() const
{
    StrategicMap::Instance().Reset();
    // The fleets are deleted with the world, so neither the list nor the
    // player keeps any of them.
    MapFleetList::Instance().Select(nullptr);
    if (game_.player_)
        game_.player_->SelectFleet(std::nullopt);
}
