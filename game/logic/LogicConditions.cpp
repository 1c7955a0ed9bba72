/*
 * Decides whether a mission condition holds by switching on its type number and comparing game
 * state with the command's parameters. EvaluateLogicCondition is the entry point: it answers the
 * simple types itself and hands the rest to helpers for the player, the player's ship, angles, map
 * distances and salvage. Threshold comparisons are strict, so a value equal to its bound satisfies
 * neither the above nor the below type. Evaluation can change state: type 29 uses up the recorded
 * kill, so the order in which such conditions are tested matters.
 */
#include "game/logic/LogicConditions.h"

#include "game/logic/LogicCommand.h"
#include "game/logic/LogicStorages.h"
#include "game/logic/LogicTimers.h"
#include "game/world/DockingBay.h"
#include "game/world/Fleet.h"
#include "game/world/FleetManager.h"
#include "game/world/GameEntity.h"
#include "game/world/Player.h"
#include "game/world/PlayerStats.h"
#include "game/world/Ship.h"
#include "game/world/ShipEngines.h"
#include "game/world/ShipRegistry.h"
#include "game/world/WorldObjects.h"

#include "core/VectorMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
// The y difference counts too, even against map points, whose y is 0.
float PointDistance(const Vector4& a, const Vector4& b)
{
    Vector4 offset = Vector4Difference(a, b);
    offset.w = 0.0f;
    return std::sqrt(Dot3(offset, offset));
}

// Thresholds are stored as percentages while ships report fractions: 0.25 becomes 25.
float Percent(float fraction)
{
    return fraction * 100.0f;
}
} // namespace

LogicConditions::LogicConditions(LogicTimers& timers, LogicStorages& storages, WorldObjects& world,
                                 ShipRegistry& registry, FleetManager& fleets, CameraPosition camera)
    : timers_(timers), storages_(storages), world_(world), registry_(registry), fleets_(fleets),
      camera_(std::move(camera))
{
}

// Shifting a 32-bit value by a negative count or by 32 and more is undefined, hence the range
// check. Party 3 gives the mask 8.
std::uint32_t LogicConditions::PartyMask(std::int32_t party)
{
    return party >= 0 && party < 32 ? 1u << party : 0u;
}

// Divides by both lengths, so forward need not be normalised. A forward axis of (0, 0, 2) and a
// point 5 away along x give a cosine of 0, a right angle.
std::optional<float> LogicConditions::AngleTo(const Vector4& position, const Vector4& forward, const Vector4& point)
{
    Vector4 way = Vector4Difference(point, position);
    way.w = 0.0f;
    const float lengths = std::sqrt(Dot3(forward, forward)) * std::sqrt(Dot3(way, way));
    // Written as a negated comparison so that NaN is rejected as well; it would slip through a
    // test for zero or less.
    if (!(lengths > 0.0f) || !std::isfinite(lengths))
        return std::nullopt;
    // Rounding can push the quotient just past 1 or -1, where the arc cosine is not defined.
    const float cosine = std::clamp(Dot3(forward, way) / lengths, -1.0f, 1.0f);
    return FastArcCos({cosine, cosine, cosine, cosine}).x;
}

// A ship it returns has an entity, and callers read the position without checking again. It does
// not ask whether the ship is alive, which type 24 relies on to see a dead one.
Ship* LogicConditions::PlayerShip() const
{
    // The player keeps its ship to the mission's end, while the world's
    // list drops it once its death is over.
    if (player_ != nullptr)
    {
        Ship* ship = player_->GetShip();
        return ship != nullptr && ship->GetEntity() != nullptr ? ship : nullptr;
    }
    const std::vector<Ship*>& ships = world_.GetShips();
    if (ships.empty() || !ships.front()->IsPlayerShip() || ships.front()->GetEntity() == nullptr)
        return nullptr;
    return ships.front();
}

// Passes over dead ships instead of stopping at the first matching ID, so a living ship listed
// after a dead one with the same ID is still found.
Ship* LogicConditions::FindLivingShip(std::int32_t shipId) const
{
    for (Ship* ship : world_.GetShips())
    {
        if (ship->GetShipId() == shipId && ship->IsAlive())
            return ship;
    }
    return nullptr;
}

bool LogicConditions::EvaluateLogicCondition(const LogicCommand& condition)
{
    // A slot number is used in only one of the two arrays per type. A timer test takes the timer
    // from p[0] and the bound from f[1], and leaves f[0] and p[1] unread.
    const std::int32_t* p = condition.param_int;
    const float* f = condition.param_float;
    switch (condition.type)
    {
    case 1:
        return timers_.GetValue(p[0]) > f[1];
    case 2:
        return timers_.GetValue(p[0]) < f[1];
    case 3:
        return TestMapDistance(condition, true);
    case 4:
    {
        const Ship* ship = PlayerShip();
        // Without a player ship the distance is measured from the origin, so this type can still
        // hold then, unlike the ship tests further down.
        const Vector4 position = ship ? ship->GetEntity()->position : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
        return PointDistance(position, {f[1], f[2], f[3], 0.0f}) < f[4];
    }
    case 9:
        return storages_.At(storages_.FindOrAdd(p[0])).intValue > p[1];
    case 10:
        return storages_.At(storages_.FindOrAdd(p[0])).intValue < p[1];
    case 11:
        return storages_.At(storages_.FindOrAdd(p[0])).floatValue > f[1];
    case 12:
        return storages_.At(storages_.FindOrAdd(p[0])).floatValue < f[1];
    case 14:
        return TestSalvage(condition, true, true);
    case 19:
    {
        const Ship* ship = registry_.FindShip(p[0]);
        return ship != nullptr && ship->IsDockingWith(p[1]);
    }
    case 20:
    case 21:
    {
        const Ship* from = world_.FindShip(p[0]);
        // Type 20 wants a living target, while type 21 accepts a dead one as long as the world
        // still lists it with an entity.
        const Ship* to = condition.type == 20 ? FindLivingShip(p[1]) : world_.FindShip(p[1]);
        return from != nullptr && to != nullptr && to->GetEntity() != nullptr &&
               from->DistanceTo(to->GetEntity()->position) < f[2];
    }
    case 25:
        return registry_.IsDestroyed(p[0]);
    case 26:
        // A bound of 1 asks whether the party has no living ship left.
        return world_.CountAliveShips(PartyMask(p[1])) < p[0];
    case 27:
        return world_.CountAliveShips(PartyMask(p[1])) > p[0];
    case 30:
        return TestMapDistance(condition, false);
    case 40:
        return TestAngle(condition, true);
    case 52:
        return TestSalvage(condition, false, true);
    case 53:
        return TestSalvage(condition, false, false);
    case 55:
        return TestAngle(condition, false);
    case 6:
    {
        const Fleet* fleet = fleets_.FindFleet(p[0]);
        // An unknown fleet does not count as inactive; the test stays false.
        return fleet != nullptr && !fleet->IsActive();
    }
    case 59:
        return fleets_.IsHomeBreached();
    case 32:
    case 57:
    {
        // Types 32 and 57 share one search and differ only in how they read its result, so exactly
        // one of them holds for the same parameters. The range is f[1], around the map point x =
        // f[2], z = f[3].
        const bool found =
            fleets_.FindNearestFleet({f[2], 0.0f, f[3], 0.0f}, f[1], PartyMask(p[0]), 0, true) != nullptr;
        return condition.type == 32 ? found : !found;
    }
    case 56:
    {
        const Ship* ship = registry_.FindShip(p[0]);
        // A ship the registry does not know is not taken for one without turrets.
        return ship != nullptr && ship->CountLivingTurrets() == 0;
    }
    // Quiet moments the mission may fill: docked on the flight screen, or
    // in flight or docked, with neither a movie nor a transmission running.
    case 15:
    case 22:
    case 51:
    {
        if (!shownState_)
            return false;
        // Asked once and kept, so that the checks below all judge the same moment.
        const ShownState shown = shownState_();
        if (shown.movieLoaded || shown.dialogRunning)
            return false;
        if (condition.type == 51)
            return shown.screenId == 3 || shown.screenId == 5;
        return shown.screenId == 3 && shown.playerDocked;
    }
    case 7:
    case 8:
    case 23:
    case 29:
    case 33:
    case 34:
        return TestPlayer(condition);
    case 43:
        // Calling an empty std::function throws, so it is tested before the call.
        return nearestTargetUsed_ && nearestTargetUsed_();
    case 44:
        return nextMissionTargetUsed_ && nextMissionTargetUsed_();
    case 5:
    case 13:
    case 16:
    case 17:
    case 18:
    case 24:
    case 28:
    case 31:
    case 35:
    case 36:
    case 37:
    case 38:
    case 39:
    case 41:
    case 42:
    case 45:
    case 46:
    case 47:
    case 48:
    case 49:
    case 50:
    case 54:
    {
        // One look-up serves all these types. Without a player ship even the negative ones, 24
        // (not alive) and 28 (not docking), do not hold.
        const Ship* ship = PlayerShip();
        return ship != nullptr && TestPlayerShip(condition, *ship);
    }
    default:
        return true;
    }
}

// Needs a ship with an entity, which PlayerShip guarantees.
bool LogicConditions::TestPlayerShip(const LogicCommand& condition, const Ship& ship)
{
    const std::int32_t* p = condition.param_int;
    const float* f = condition.param_float;
    const Vector4& position = ship.GetEntity()->position;
    // May be null. Types 38 and 39 check for that, so without engines the power is neither above
    // nor below a bound.
    const ShipEngines* engines = ship.GetEngines();
    switch (condition.type)
    {
    case 5:
        return ship.GetEngineSpeed() > f[0];
    case 13:
    {
        const Ship* other = world_.FindShip(p[0]);
        return other != nullptr && other->DistanceTo(position) > f[1];
    }
    case 17:
    case 18:
    {
        // Type 17 asks for a living ship, type 18 for one the world still lists.
        const Ship* other = condition.type == 17 ? FindLivingShip(p[0]) : world_.FindShip(p[0]);
        return other != nullptr && other->DistanceTo(position) < f[1];
    }
    case 16:
        return ship.IsDockingWith(p[0]);
    case 24:
        return !ship.IsAlive();
    case 28:
        return !ship.IsDockingWith(p[0]);
    case 31:
        return ship.GetStorage() > p[0];
    case 35:
        return ship.GetSelectedWeapon() == p[0];
    case 36:
        // With p[0] at 50, a shield fraction of 0.505 becomes 50.5 and passes, while exactly 0.5
        // does not.
        return Percent(ship.GetShieldFraction()) > static_cast<float>(p[0]);
    case 37:
        return Percent(ship.GetShieldFraction()) < static_cast<float>(p[0]);
    case 38:
        return engines != nullptr && Percent(engines->GetPowerFraction()) > static_cast<float>(p[0]);
    case 39:
        return engines != nullptr && Percent(engines->GetPowerFraction()) < static_cast<float>(p[0]);
    case 41:
        // The slots are the other way round than in the storage tests: p[1] selects the cannon and
        // p[0] is the bound.
        return ship.GetCannonAmmo(p[1]) > p[0];
    case 42:
        return ship.GetCannonAmmo(p[1]) < p[0];
    case 45:
        return position.x > f[0];
    case 46:
        return position.x < f[0];
    case 47:
        return position.y > f[0];
    case 48:
        return position.y < f[0];
    case 49:
        return position.z > f[0];
    case 50:
        return position.z < f[0];
    case 54:
        return Percent(ship.GetHitPointFraction()) < static_cast<float>(p[0]);
    default:
        // The types here must match the case list in EvaluateLogicCondition. One added only there
        // would end up here and never hold.
        return false;
    }
}

bool LogicConditions::TestPlayer(const LogicCommand& condition)
{
    const std::int32_t value = condition.param_int[0];
    if (player_ == nullptr)
        return false;
    switch (condition.type)
    {
    case 7:
        return player_->GetCash() > value;
    case 8:
        return player_->GetCash() < value;
    case 23:
        return player_->GetShipId() == value;
    case 29:
    {
        // One kill satisfies one test.
        PlayerStats& stats = player_->GetStats();
        // A mismatch leaves the record alone, so a test for the right party can still claim the
        // kill.
        if (stats.GetLastKillParty() != value)
            return false;
        stats.SetLastKillParty(PlayerStats::kNoParty);
        return true;
    }
    case 33:
        return player_->GetTarget() == world_.FindShip(value);
    case 34:
        // A part is aimed at once the target's choice leaves the hull.
        return player_->GetTarget() != nullptr && player_->GetTarget()->GetTargetedPartKind() != Ship::kHull;
    default:
        return false;
    }
}

bool LogicConditions::TestAngle(const LogicCommand& condition, bool below)
{
    const Ship* ship = PlayerShip();
    const Ship* other = world_.FindShip(condition.param_int[0]);
    if (ship == nullptr || other == nullptr || other->GetEntity() == nullptr)
        return false;
    const std::optional<float> angle =
        AngleTo(ship->GetEntity()->position, ship->GetEntity()->forward, other->GetEntity()->position);
    // When both ships are at the same point there is no direction, and neither type 40 nor type 55
    // holds.
    if (!angle)
        return false;
    // The bound is given in degrees and the angle comes in radians: 90 becomes about 1.571.
    const float bound = condition.param_float[1] * std::numbers::pi_v<float> / 180.0f;
    return below ? *angle < bound : *angle > bound;
}

// Fleet IDs of 0 or less mean that no fleet is named: the goal is then the map point x = f[1], z =
// f[2], and the start is the camera. A fleet that is named but not found fails the test instead of
// falling back to these.
bool LogicConditions::TestMapDistance(const LogicCommand& condition, bool nearer) const
{
    const std::int32_t* p = condition.param_int;
    const float* f = condition.param_float;
    Vector4 to = {f[1], 0.0f, f[2], 0.0f};
    if (p[4] > 0)
    {
        const Fleet* fleet = fleets_.FindFleet(p[4]);
        if (fleet == nullptr)
            return false;
        to = fleet->GetPosition();
    }
    Vector4 from;
    if (p[0] > 0)
    {
        const Fleet* fleet = fleets_.FindFleet(p[0]);
        if (fleet == nullptr || (nearer && !fleet->IsActive()))
            return false;
        from = fleet->GetPosition();
    }
    else if (camera_)
    {
        from = camera_();
    }
    else
    {
        return false;
    }
    // The camera's y takes part: from (0, 4, 0) to the map point x = 3, z = 0 the distance is 5.
    // With f[3] also 5, neither type 3 nor type 30 holds.
    const float distance = PointDistance(from, to);
    return nearer ? distance < f[3] : distance > f[3];
}

// The ship comes from p[1] and the bound from p[0]. Type 14 compares the salvage sold, types 52
// and 53 the price. A ship without a docking bay fails in both directions.
bool LogicConditions::TestSalvage(const LogicCommand& condition, bool sold, bool above) const
{
    const Ship* ship = registry_.FindShip(condition.param_int[1]);
    const DockingBay* bay = ship ? ship->GetDockingBay() : nullptr;
    if (bay == nullptr)
        return false;
    const std::int32_t value = sold ? bay->GetSalvageSold() : bay->GetSalvagePrice();
    return above ? value > condition.param_int[0] : value < condition.param_int[0];
}
