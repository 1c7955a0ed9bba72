/*
 * Carries out the numbered actions of the mission logic on ships, fleets, messages, quests,
 * storages, the player and the game host. ExecuteLogicAction chooses by the action's type and
 * either makes the call itself or passes the action to a helper that serves a group of related
 * types and may look at the type again. Parameters are read by position from param_int and
 * param_float, and the same position can mean something else for another type. Helpers look their
 * targets up by ID at the time of the action, and an ID that finds nothing usually leaves the game
 * as it was. The player and the camera may both be absent, so they are tested before use.
 */
#include "game/logic/LogicActions.h"

#include "game/logic/LogicCommand.h"
#include "game/logic/LogicGameHost.h"
#include "game/logic/LogicManager.h"
#include "game/logic/LogicQuests.h"
#include "game/logic/LogicStorages.h"
#include "game/logic/LogicTimers.h"
#include "game/world/ChaseCamera.h"
#include "game/world/DockingBay.h"
#include "game/world/Fleet.h"
#include "game/world/FleetManager.h"
#include "game/world/GameEntity.h"
#include "game/world/HudMessageSink.h"
#include "game/world/ParameterDatabase.h"
#include "game/world/PartyRelations.h"
#include "game/world/Player.h"
#include "game/world/PlayerStats.h"
#include "game/world/RadioSink.h"
#include "game/world/Ship.h"
#include "game/world/ShipEngines.h"
#include "game/world/ShipRegistry.h"
#include "game/world/SpecialObjectPools.h"
#include "game/world/WorldObjects.h"

#include "core/VectorMath.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <set>

namespace
{
bool IsParty(std::int32_t party)
{
    return party >= 0 && party < PartyRelations::kPartyCount;
}

// The y difference counts as well, and w alone is cleared: points (0, 0, 0) and (3, 0, 4) are 5
// apart.
float MapDistance(const Vector4& a, const Vector4& b)
{
    Vector4 offset = Vector4Difference(a, b);
    offset.w = 0.0f;
    return std::sqrt(Dot3(offset, offset));
}
} // namespace

LogicActions::LogicActions(const LogicActionTargets& targets, LogicGameHost& game, Player* player,
                           CameraPosition camera)
    : targets_(targets), game_(game), player_(player), camera_(std::move(camera))
{
}

// Passes over dead ships that still carry the ID and gives the first living one in the world's
// list, or null when there is none.
Ship* LogicActions::FindLivingShip(std::int32_t shipId) const
{
    for (Ship* ship : targets_.world.GetShips())
    {
        if (ship->GetShipId() == shipId && ship->IsAlive())
            return ship;
    }
    return nullptr;
}

void LogicActions::ExecuteLogicAction(LogicManager& logic, const LogicCommand& action)
{
    const std::int32_t* p = action.param_int;
    const float* f = action.param_float;
    LogicTimers& timers = targets_.timers;
    switch (action.type)
    {
    case 1:
        logic.ActivateNode(p[0]);
        break;
    case 2:
        logic.DeactivateNode(p[0]);
        break;
    case 3:
        logic.RemoveNode(p[0]);
        break;
    case 4:
    case 15:
        // Both types build the same ship: type 4 places it relative to another ship, type 15 at
        // the coordinates in the action.
        SpawnShip(action, action.type == 4);
        break;
    case 5:
        // The table has eight parties; any other number would reach past it.
        if (IsParty(p[0]) && IsParty(p[1]))
            targets_.parties.SetRelation(p[0], p[1], p[2]);
        break;
    case 6:
    case 7:
        // The two types differ just in the flag handed to the timers, which is true for type 6.
        timers.Add(p[0], f[1], action.type == 6);
        break;
    case 8:
        timers.Set(p[0], f[1]);
        break;
    case 9:
        timers.AddTo(p[0], f[1]);
        break;
    case 10:
        timers.Reset(p[0]);
        break;
    case 11:
        ShowMessage(action);
        break;
    case 12:
        timers.Pause(p[0]);
        break;
    case 41:
        timers.Resume(p[0]);
        break;
    case 13:
        PlacePickup(action, kSalvagePool);
        break;
    case 32:
        PlacePickup(action, kAmmunitionPool);
        break;
    case 14:
        MoveFleet(action);
        break;
    case 16:
        targets_.fleets.RemoveFleet(p[0]);
        break;
    case 17:
    case 22:
        RemoveShip(action);
        break;
    case 18:
    case 19:
    case 43:
        ChangeDockingBay(action);
        break;
    case 20:
        PlacePoolObject(action);
        break;
    case 23:
    case 40:
    case 45:
    case 47:
    case 61:
    case 64:
    case 67:
        ChangePlayer(action);
        break;
    case 24:
        targets_.storages.Add(p[0], p[1], f[2], nullptr);
        break;
    case 25:
    case 26:
    case 28:
        ChangeStorage(action);
        break;
    case 29:
        logic.mergeLogicNumber = p[0];
        break;
    case 30:
        game_.LoadMissionFile(p[0]);
        break;
    case 31:
        game_.PlayDialog(p[0]);
        break;
    case 42:
        Ship::Radio(p[0], RadioMessage::kShipVoice);
        break;
    case 66:
    case 69:
        StrikeNearestFleet(action);
        break;
    case 73:
        game_.PlayCutscene("Videos/Cutscene/cutscene", p[0], 0, true);
        break;
    case 74:
        game_.PlayCutscene("Videos/Cutscene/outro", p[0], 0, true);
        break;
    case 75:
        game_.PlayCutscene("Videos/Cutscene/D_", p[0], p[0], false);
        break;
    case 33:
        AddQuest(action);
        break;
    case 34:
        targets_.quests.SetStatus(p[0], p[1]);
        break;
    case 81:
        AddQuestObjectives(action);
        break;
    case 35:
        DockAtCarrier(action);
        break;
    case 36:
    case 60:
        ChangeShip(action);
        break;
    case 37:
    case 56:
    case 57:
    case 63:
    case 68:
        ChangeFleet(action);
        break;
    case 39:
        game_.EarnAchievement(p[0]);
        break;
    case 44:
        // Zero and negative numbers release the lock; a positive one sets it.
        game_.SetSaveLock(p[0] > 0);
        break;
    case 46:
    case 48:
    case 49:
    case 50:
    case 51:
    case 52:
    case 53:
    case 54:
    case 55:
        ExecuteShipOrder(action);
        break;
    case 58:
        targets_.messages.RemoveAll(p[0]);
        break;
    case 59:
        targets_.messages.Clear();
        break;
    case 62:
        game_.PlaySound(p[0]);
        break;
    case 65:
        game_.SetChapterToSave(p[0], p[1]);
        break;
    case 70:
        ShowScreen(action);
        break;
    case 71:
        // The ship is looked up in the world, not in the registry as most ship actions do, and it
        // may have no engines.
        if (Ship* ship = targets_.world.FindShip(p[0]); ship != nullptr && ship->GetEngines() != nullptr)
            ship->GetEngines()->SetDisabled(p[1] != 0);
        break;
    case 72:
        ShowShipRange(action);
        break;
    case 77:
        game_.StartFade();
        break;
    case 78:
        game_.ReplacePlanet3();
        break;
    case 79:
        targets_.world.AddShipVector(p[0], p[1], p[2]);
        targets_.world.RebuildShipVectors();
        break;
    case 80:
        targets_.world.ShowShipVector(p[0], p[1] != 0);
        break;
    case 82:
        // All parameter slots can hold a ship ID, and values below 1 count as empty: slots 12, 0,
        // 15 watch ships 12 and 15.
        for (int index = 0; index < LogicCommand::kParamCount; ++index)
        {
            if (p[index] >= 1)
                targets_.registry.AddWatched(p[index]);
        }
        break;
    case 83:
        // Allowing the cockpit view also switches the player to it at once, after the game has
        // been told it is allowed. Forbidding it leaves the player's view mode alone here.
        game_.SetCockpitViewAllowed(p[0] > 0);
        if (p[0] > 0 && player_ != nullptr)
            player_->SetViewMode(ChaseCamera::kCockpit);
        break;
    default:
        break;
    }
}

void LogicActions::ExecuteShipOrder(const LogicCommand& action)
{
    const std::int32_t* p = action.param_int;
    const float* f = action.param_float;
    // Slot 0 names a fleet and slot 1 a ship, and a number below 1 names neither. Type 55 reads
    // slot 0 differently, as shown below.
    Fleet* fleet = p[0] > 0 ? targets_.fleets.FindFleet(p[0]) : nullptr;
    Ship* ship = p[1] > 0 ? targets_.registry.FindShip(p[1]) : nullptr;
    const Vector4 origin = {0.0f, 0.0f, 0.0f, 0.0f};
    // Gives the same order to the fleet and to the ship, whichever were found. With both named the
    // ship gets its order last, so it stands over one the fleet may have passed on.
    const auto order = [fleet, ship](const Vector4& point, std::int32_t number, Ship* target, float value) {
        if (fleet != nullptr)
            fleet->SetOrder(point, number, target, value);
        if (ship != nullptr)
            ship->SetOrder(point, number, target, value);
    };
    switch (action.type)
    {
    case 46:
        // An attack needs its target: when the ID finds no ship, no order is given and the earlier
        // one stays.
        if (Ship* target = targets_.registry.FindShip(p[2]))
            order(origin, Ship::kOrderAttack, target, 0.0f);
        break;
    case 49:
        order(origin, Ship::kOrderStop, nullptr, 0.0f);
        break;
    case 50:
        order(origin, Ship::kOrderFreeFlight, nullptr, f[2]);
        break;
    case 51:
        order({f[2], f[3], f[4], 0.0f}, Ship::kOrderGoToPoint, nullptr, f[5]);
        break;
    case 54:
    {
        // Docking is ordered for the single ship and not for a fleet. A ship cannot be sent to
        // dock at itself.
        Ship* carrier = targets_.registry.FindShip(p[2]);
        if (ship != nullptr && carrier != nullptr && carrier != ship)
            ship->SetOrder(origin, Ship::kOrderDock, carrier, 0.0f);
        break;
    }
    case 55:
        // A positive slot 0 is a ship ID here, not a fleet number. Otherwise the ship from slot 1
        // undocks.
        if (Ship* leaving = p[0] > 0 ? targets_.registry.FindShip(p[0]) : ship)
            leaving->Undock();
        break;
    default:
        break;
    }
}

void LogicActions::SpawnShip(const LogicCommand& action, bool besideShip)
{
    const std::int32_t* p = action.param_int;
    const float* f = action.param_float;
    Fleet* fleet = targets_.fleets.FindFleet(p[1]);
    const ShipParams* record = targets_.records.FindShip(p[2]);
    const ShipSurroundings* surroundings = targets_.fleets.GetShipSurroundings();
    // Everything the ship needs is checked before it is built, so a bad ID, fleet or record leaves
    // no half-made ship behind.
    if (p[0] < 1 || fleet == nullptr || record == nullptr || surroundings == nullptr)
        return;
    Vector4 position = {f[5], f[6], f[7], 0.0f};
    if (besideShip)
    {
        const Ship* beside = targets_.registry.FindShip(p[5]);
        if (beside == nullptr || beside->GetEntity() == nullptr)
            return;
        position = beside->GetEntity()->position;
        // Beside another ship, just the y offset in f[6] is used: next to a ship at (10, 5, 0)
        // with an offset of 20 the new one appears at (10, 25, 0).
        position.y += f[6];
    }
    auto built = std::make_unique<Ship>(*surroundings, position, p[0], *record, p[3], 0.0f, 0.0f, nullptr);
    built->SetTierId(p[1]);
    built->SetTactic(p[4]);
    fleet->LoadShips(false);
    // The registry takes over ownership and built is empty afterwards. From here on the ship is
    // reached through the returned reference, which the fleet and the world are given too.
    Ship& ship = targets_.registry.Add(std::move(built));
    fleet->AddShip(ship);
    // The distance is taken from the camera to the fleet's position, not to the new ship. Farther
    // away, or without a camera, the ship stays in the registry and its fleet and is not put into
    // the world here.
    if (camera_ && MapDistance(camera_(), fleet->GetPosition()) < kSpawnInWorldDistance)
    {
        targets_.world.AddToWorld(&ship, true);
        ship.Show();
    }
}

void LogicActions::PlacePickup(const LogicCommand& action, std::int32_t poolKind)
{
    const std::int32_t* p = action.param_int;
    const float* f = action.param_float;
    SpaceObject* pickup = targets_.pools.Get(poolKind);
    if (pickup == nullptr)
        return;
    // Kinds other than the salvage pool are announced as ammunition, so a third kind of pickup
    // would need its own message here.
    Ship::Radio(poolKind == kSalvagePool ? RadioMessage::kSalvageDetected : RadioMessage::kAmmunitionDetected,
                RadioMessage::kShipVoice);
    // Comes before the placing, so that the position set below is the one that stays.
    pickup->RefreshFromParams();
    if (p[3] > 0)
    {
        // Behind the ship, just outside it.
        const Ship* ship = targets_.world.FindShip(p[3]);
        if (ship != nullptr && ship->GetEntity() != nullptr)
        {
            const GameEntity& entity = *ship->GetEntity();
            // With a forward vector of length 1, a ship at (0, 0, 100) facing (0, 0, 1) with
            // radius 20 leaves the pickup at (0, 0, 80).
            pickup->SetPosition(Vector4Difference(entity.position, Vector4Scaled(entity.forward, ship->GetRadius())));
        }
    }
    else
    {
        pickup->SetPosition({f[0], f[1], f[2], 0.0f});
    }
    pickup->Show();
    targets_.world.AddObject(pickup);
}

void LogicActions::PlacePoolObject(const LogicCommand& action)
{
    const float* f = action.param_float;
    SpaceObject* object = targets_.pools.Get(action.param_int[2]);
    if (object == nullptr)
        return;
    object->SetPosition({f[3], f[4], f[5], 0.0f});
    if (GameEntity* entity = object->GetEntity())
    {
        // The order of the two turns matters, since rotations about different axes do not commute.
        // The matrix is updated after both so that it holds the final orientation.
        entity->RotateAroundUp(f[6]);
        entity->RotateAroundSide(f[7]);
        entity->UpdateWorldMatrix();
    }
    object->Show();
}

void LogicActions::MoveFleet(const LogicCommand& action)
{
    const std::int32_t* p = action.param_int;
    const float* f = action.param_float;
    Fleet* fleet = targets_.fleets.FindFleet(p[0]);
    // A fleet that is already gone is neither moved nor placed again.
    if (fleet == nullptr || fleet->GetState() == kGoneFleetState)
        return;
    // Order numbers below kFirstJumpOrder make the fleet travel to the point; from that number on
    // it is set down at its goal at once. Points given by coordinates lie at y = 0.
    if (p[1] < kFirstJumpOrder)
    {
        fleet->MoveTo({f[3], 0.0f, f[4], 0.0f}, p[1], p[2]);
        return;
    }
    if (p[2] > 0)
    {
        if (const Fleet* target = targets_.fleets.FindFleet(p[2]))
            fleet->SetPosition(target->GetPosition());
        // Returns even when the target fleet is not found, so the fleet stays where it is instead
        // of jumping to the coordinates in f[3] and f[4].
        return;
    }
    fleet->SetPosition({f[3], 0.0f, f[4], 0.0f});
}

void LogicActions::ChangeFleet(const LogicCommand& action)
{
    Fleet* fleet = targets_.fleets.FindFleet(action.param_int[0]);
    if (fleet == nullptr)
        return;
    switch (action.type)
    {
    case 37:
        fleet->SetParty(action.param_int[1]);
        break;
    case 56:
        fleet->SetMapQuadId(action.param_int[1]);
        break;
    case 57:
        // Waiting keeps the fleet inactive until its time has run out.
        fleet->SetInactiveTime(0.1f);
        // Applied after the time is set, so the rule works with the new waiting time.
        fleet->ApplyStateRule();
        break;
    case 63:
        fleet->SetHuntRadius(action.param_float[1]);
        break;
    // Of the types passed to this method, 68 is the one left for this branch.
    default:
        fleet->SetScannerRange(action.param_float[1]);
        break;
    }
}

void LogicActions::DockAtCarrier(const LogicCommand& action)
{
    Ship* ship = targets_.registry.FindShip(action.param_int[0]);
    Ship* carrier = targets_.registry.FindShip(action.param_int[1]);
    // Tested before the fleets are touched: without a bay or a free slot the ship keeps its fleet
    // as well as its place.
    if (ship == nullptr || carrier == nullptr || carrier->GetDockingBay() == nullptr ||
        !carrier->GetDockingBay()->HasFreeSlot())
        return;
    // A docked ship belongs to its carrier's fleet, so it changes fleets first when the two
    // differ. A fleet that is not found is skipped, and the docking goes ahead all the same.
    if (ship->GetTierId() != carrier->GetTierId())
    {
        if (Fleet* carrierFleet = targets_.fleets.FindFleet(carrier->GetTierId()))
            carrierFleet->AddShip(*ship);
        if (Fleet* oldFleet = targets_.fleets.FindFleet(ship->GetTierId()))
            oldFleet->RemoveShip(ship->GetShipId());
    }
    ship->Dock(*carrier);
}

void LogicActions::ShowMessage(const LogicCommand& action)
{
    const std::int32_t* p = action.param_int;
    // The values 1 and 2 stand for the two preset colours. Any other number is taken as the colour
    // itself, bit for bit, so -1 becomes 0xFFFFFFFF.
    std::uint32_t colour = static_cast<std::uint32_t>(p[5]);
    if (p[5] == 1)
        colour = kQuestMessageColour;
    else if (p[5] == 2)
        colour = kWarningMessageColour;
    targets_.messages.Add(p[0], p[1], p[2], p[3], colour, action.param_float[4], true);
}

void LogicActions::AddQuest(const LogicCommand& action)
{
    const std::int32_t* p = action.param_int;
    const float* f = action.param_float;
    targets_.quests.AddQuest(p[0], p[1], f[2], f[3]);
    // The notice shows even for a quest the journal had.
    targets_.messages.RemoveAll(kQuestMessage);
    // Earlier notices were taken out just above, so quests added in quick succession show one
    // notice, with its time starting anew.
    targets_.messages.Add(kQuestMessage, 0, 0, 0, kQuestMessageColour, kQuestMessageSeconds, true);
}

void LogicActions::AddQuestObjectives(const LogicCommand& action)
{
    const std::int32_t* p = action.param_int;
    Quest* quest = p[0] >= 1 ? targets_.quests.FindQuest(p[0]) : nullptr;
    if (quest == nullptr)
        return;
    // Starts at 1 because slot 0 holds the quest: slots 7, 3, 0, 5 add objectives 3 and 5 to quest
    // 7.
    for (int index = 1; index < LogicCommand::kParamCount; ++index)
    {
        if (p[index] >= 1)
            targets_.quests.AddObjective(quest, p[index]);
    }
}

void LogicActions::StrikeNearestFleet(const LogicCommand& action)
{
    const std::int32_t* p = action.param_int;
    const float* f = action.param_float;
    // A party outside the 32 bits of the mask matches no fleet.
    if (p[0] < 0 || p[0] > 31)
        return;
    // The mask has one bit for each party, so party 3 gives 8 and fleets of that party alone can
    // match.
    Fleet* fleet = targets_.fleets.FindNearestFleet({f[2], 0.0f, f[3], 0.0f}, f[1], 1u << p[0], 0, true);
    if (fleet == nullptr)
        return;
    if (action.type == 66)
    {
        fleet->ApplyDamage(kFleetStrikeDamage);
        return;
    }
    if (player_ == nullptr)
        return;
    // Multiplied in 64 bits and then clamped: a value of 100000 times 50000 is 5000000000, which
    // is credited as 2147483647 instead of wrapping round to another number.
    const std::int64_t points = static_cast<std::int64_t>(fleet->GetValue()) * p[4];
    player_->AddPoints(static_cast<std::int32_t>(std::clamp<std::int64_t>(
        points, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max())));
}

void LogicActions::ShowScreen(const LogicCommand& action)
{
    // The movie is left just when there was no dialog to leave.
    if (!game_.LeaveDialog())
        game_.LeaveMovie();
    game_.CloseStrategicMap(true);
    // The text is set before the screen opens, so that it is in place when the screen is shown.
    if (action.param_int[0] == kGameOverScreen)
        game_.SetGameOverText(action.param_int[1]);
    game_.ShowScreen(action.param_int[0]);
}

void LogicActions::ShowShipRange(const LogicCommand& action)
{
    const std::int32_t* p = action.param_int;
    if (p[0] > p[1])
        return;
    // Only IDs some ship carries can be found, so the range is walked over
    // those instead of over every number in it.
    std::set<std::int32_t> shipIds;
    // The IDs are gathered before any ship is shown or hidden, so the world's list is not being
    // walked while ships change. The set also drops repeated IDs, so each is handled once, in
    // rising order.
    for (const Ship* ship : targets_.world.GetShips())
    {
        const std::int64_t id = ship->GetShipId();
        if (id >= p[0] && id <= p[1])
            shipIds.insert(ship->GetShipId());
    }
    for (std::int32_t id : shipIds)
    {
        if (Ship* ship = targets_.world.FindShip(id))
        {
            // The value 1 shows the ships; any other value hides them.
            if (p[2] == 1)
                ship->Show();
            else
                ship->Hide();
        }
    }
}

void LogicActions::ChangeStorage(const LogicCommand& action)
{
    const std::int32_t* p = action.param_int;
    const float* f = action.param_float;
    // A storage that does not exist yet is created, so an action may set or add to a number that
    // nothing has set up before.
    LogicStorage& storage = targets_.storages.At(targets_.storages.FindOrAdd(p[0]));
    // Type 25 replaces the integer, 26 the float, and 28 adds to both: 5 and 1.5 with 2 and 0.5
    // added become 7 and 2.0. Type 28 takes its float from f[2] because slot 1 holds its integer.
    if (action.type == 25)
        storage.intValue = p[1];
    else if (action.type == 26)
        storage.floatValue = f[1];
    else
    {
        storage.intValue += p[1];
        storage.floatValue += f[2];
    }
}

void LogicActions::ChangeDockingBay(const LogicCommand& action)
{
    const std::int32_t* p = action.param_int;
    // Type 19 keeps the price in slot 0, so its ship ID moves to slot 1.
    const Ship* ship = targets_.registry.FindShip(action.type == 19 ? p[1] : p[0]);
    DockingBay* bay = ship != nullptr ? ship->GetDockingBay() : nullptr;
    if (bay == nullptr)
        return;
    // For type 19 a positive p[2] makes p[0] a change to the price: 100 with -20 becomes 80.
    // Otherwise p[0] is the new price.
    if (action.type == 18)
        bay->SetSalvageSold(0);
    else if (action.type == 19)
        bay->SetSalvagePrice(p[2] > 0 ? bay->GetSalvagePrice() + p[0] : p[0]);
    else
        bay->SetUpgradePrice(action.param_float[1]);
}

void LogicActions::ChangeShip(const LogicCommand& action)
{
    Ship* ship = targets_.registry.FindShip(action.param_int[0]);
    if (ship == nullptr)
        return;
    if (action.type == 60)
    {
        ship->SetImmune(action.param_int[1] != 0);
        return;
    }
    ship->SetParty(action.param_int[1]);
    // Refreshed after the party has changed, so the dock screen can take the new one into account.
    game_.RefreshDockScreen();
}

void LogicActions::ChangePlayer(const LogicCommand& action)
{
    const std::int32_t* p = action.param_int;
    if (player_ == nullptr)
        return;
    // The player may have no ship at the moment, so the branches that use it test it first.
    Ship* ship = player_->GetShip();
    switch (action.type)
    {
    case 23:
    {
        // Added in 64 bits and kept between 0 and the largest 32-bit number: 100 in cash with -250
        // ends at 0, not in debt.
        const std::int64_t cash = static_cast<std::int64_t>(player_->GetCash()) + p[0];
        player_->SetCash(static_cast<std::int32_t>(
            std::clamp<std::int64_t>(cash, 0, std::numeric_limits<std::int32_t>::max())));
        break;
    }
    case 40:
        // An ID that finds no ship leaves the player's present target in place.
        if (Ship* target = targets_.registry.FindShip(p[0]))
            player_->SetTarget(target);
        break;
    case 45:
        player_->SetFireLock(p[0] > 0);
        break;
    case 47:
        if (ship != nullptr)
            ship->AddStorage(p[0]);
        break;
    case 61:
        player_->GetStats().SetLastKillParty(PlayerStats::kNoParty);
        break;
    case 64:
        // A cannon record the data lacks adds nothing.
        if (ship != nullptr && targets_.records.FindCannon(p[0]) != nullptr)
            ship->AddCannon(p[0], -1.0f);
        break;
    case 67:
        player_->AddPoints(p[0]);
        break;
    default:
        break;
    }
}

void LogicActions::RemoveShip(const LogicCommand& action)
{
    const std::int32_t* p = action.param_int;
    if (action.type == 22)
    {
        // Goes through the living ships of the world and just marks the one found as removed,
        // while the other type looks in the registry and does not ask whether the ship is alive.
        if (Ship* ship = FindLivingShip(p[0]))
            ship->SetRemoved(true);
        return;
    }
    Ship* ship = targets_.registry.FindShip(p[0]);
    if (ship == nullptr)
        return;
    // A nonzero second parameter destroys the ship instead of taking it away quietly. That branch
    // leaves any removal to Destroy and does not set the mark itself.
    if (p[1] != 0)
    {
        ship->Destroy();
        return;
    }
    // Leaves the game without explosion, drops or messages.
    ship->Hide();
    ship->SetRemoved(true);
}
