/*
 * Owns the ships and hands out plain pointers to them, which hold until RemoveDead or Clear
 * destroys the ship. Beside them it keeps two lists of ids, the watched ships and the destroyed
 * ones, and the first decides what enters the second unless the caller forces it. Write saves
 * ships and lists. Saved targets are ids, so ResumeSavedAttacks must run after all ships have been
 * read back.
 */
#include "game/world/ShipRegistry.h"

#include "game/world/SavedShipInfo.h"
#include "game/world/Ship.h"

#include "core/DataWriter.h"
#include "core/ElementAttributes.h"

#include <algorithm>
#include <unordered_map>

ShipRegistry& ShipRegistry::Instance()
{
    static ShipRegistry registry;
    return registry;
}

ShipRegistry::ShipRegistry() = default;

ShipRegistry::~ShipRegistry() = default;

// The reference survives later additions: the vector may move its pointers, but the ship itself
// stays put.
Ship& ShipRegistry::Add(std::unique_ptr<Ship> ship)
{
    ships_.push_back(std::move(ship));
    return *ships_.back();
}

// Returns null and adds nothing when the saved ship's parameters are not found. The element
// reaches the constructor only when a save is restored.
Ship* ShipRegistry::ReadShip(const ShipSurroundings& surroundings, ElementAttributes& element, bool restoreSave)
{
    SavedShipInfo info;
    info.Read(element);
    const ShipParams* params = info.FindParams();
    if (params == nullptr)
        return nullptr;
    Ship& ship = Add(std::make_unique<Ship>(surroundings, info.position, info.id, *params, info.party, info.angleH,
                                            info.angleV, restoreSave ? &element : nullptr));
    ship.SetTierId(0);
    ship.SetPilotVoiceId(info.pilotVoiceId);
    ship.SetImmune(info.immune > 0);
    ship.SetTactic(kRestoredTactic);
    ship.SetDockedAtId(info.inHangar);
    return &ship;
}

Ship* ShipRegistry::FindShip(std::int32_t shipId) const
{
    const auto found = std::find_if(ships_.begin(), ships_.end(), [shipId](const std::unique_ptr<Ship>& ship) {
        return ship->GetShipId() == shipId;
    });
    return found != ships_.end() ? found->get() : nullptr;
}

// The same id can be entered more than once.
void ShipRegistry::AddDestroyed(std::int32_t shipId, bool force)
{
    if (force || std::find(watchedIds_.begin(), watchedIds_.end(), shipId) != watchedIds_.end())
        destroyedIds_.push_back(shipId);
}

bool ShipRegistry::IsDestroyed(std::int32_t shipId) const
{
    return std::find(destroyedIds_.begin(), destroyedIds_.end(), shipId) != destroyedIds_.end();
}

void ShipRegistry::AddWatched(std::int32_t shipId)
{
    if (shipId > 0)
        watchedIds_.push_back(shipId);
}

void ShipRegistry::Write(DataWriter& writer) const
{
    for (const std::unique_ptr<Ship>& ship : ships_)
        ship->WriteState(writer);
    for (const std::int32_t id : watchedIds_)
    {
        // The spelling is part of the saved data, so a reader has to look for exactly this name.
        writer.BeginElement("SHIP_TO_WATH");
        writer.PushDepth();
        writer.WriteI32("shiptowatchID", id);
        writer.EndElement();
    }
    for (const std::int32_t id : destroyedIds_)
    {
        writer.BeginElement("DESTROYED_SHIP");
        writer.PushDepth();
        writer.WriteI32("destroyedID", id);
        writer.EndElement();
    }
}

void ShipRegistry::ResumeSavedAttacks(const Ship* playerShip)
{
    // One look-up table for all, so a save of many ships resumes in time
    // linear in their number.
    std::unordered_map<std::int32_t, Ship*> byId;
    byId.reserve(ships_.size());
    // With duplicate ids the first ship wins, as in FindShip.
    for (const std::unique_ptr<Ship>& ship : ships_)
        byId.emplace(ship->GetShipId(), ship.get());
    for (const std::unique_ptr<Ship>& ship : ships_)
    {
        if (ship.get() == playerShip)
            continue;
        // An id of 0 or less, or one with no ship, resumes with a null target.
        const auto target = ship->GetSavedTargetId() > 0 ? byId.find(ship->GetSavedTargetId()) : byId.end();
        ship->ResumeSavedAttack(target != byId.end() ? target->second : nullptr);
    }
}

void ShipRegistry::HealParties(std::int32_t partyMask)
{
    for (const std::unique_ptr<Ship>& ship : ships_)
    {
        // One shared bit is enough: a mask of 5 heals ships with masks 1 and 4.
        if ((ship->GetPartyMask() & partyMask) != 0)
            ship->RestoreHitPoints();
    }
}

// Works in two passes, since the ships and forgetElsewhere must drop their pointers while the dead
// ship still exists. The kept ship stays even when dead.
void ShipRegistry::RemoveDead(const Ship* kept, const std::function<void(const Ship&)>& forgetElsewhere)
{
    const auto isDead = [kept](const std::unique_ptr<Ship>& ship) { return ship.get() != kept && !ship->IsAlive(); };
    for (const std::unique_ptr<Ship>& gone : ships_)
    {
        if (!isDead(gone))
            continue;
        for (const std::unique_ptr<Ship>& other : ships_)
        {
            if (other != gone)
                other->ForgetShip(*gone);
        }
        forgetElsewhere(*gone);
    }
    std::erase_if(ships_, isDead);
}

void ShipRegistry::Clear()
{
    destroyedIds_.clear();
    watchedIds_.clear();
    ships_.clear();
}
