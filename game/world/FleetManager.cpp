/*
 * Keeps the mission's fleets in an owning list, with an index from each ID to the first fleet that
 * has it, and drives them on the strategic map. AddFleet, RemoveFleet and Clear change the list
 * and must keep the index in step, since it holds plain pointers to the listed fleets. Update
 * steps the fleets each frame and, on scan ticks, runs the home defence, reveals fleets near the
 * player and the origin and redraws the fog. LoadShipsOf builds ships for a whole group of fleets
 * from one walk of the saved state.
 */
#include "game/world/FleetManager.h"

#include "game/world/Fleet.h"
#include "game/world/FleetMapHost.h"
#include "game/world/MapFog.h"
#include "game/world/MeshCache.h"
#include "game/world/ParameterDatabase.h"
#include "game/world/PartyRelations.h"
#include "game/world/RadioSink.h"
#include "game/world/Ship.h"

#include "core/DataWriter.h"
#include "core/ElementAttributes.h"
#include "scene/ModelObject.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

FleetManager& FleetManager::Instance()
{
    static FleetManager manager;
    return manager;
}

float FleetManager::MapDistance(const Vector4& a, const Vector4& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

FleetManager::FleetManager() = default;

// Defined here because the header only forward-declares Fleet and ModelObject, and deleting them
// through unique_ptr needs their full types.
FleetManager::~FleetManager() = default;

Fleet* FleetManager::FindFleet(std::int32_t id) const
{
    const auto found = firstFleets_.find(id);
    return found != firstFleets_.end() ? found->second : nullptr;
}

bool FleetManager::RemoveFleet(std::int32_t id)
{
    const auto found = std::find_if(fleets_.begin(), fleets_.end(),
                                    [id](const std::unique_ptr<Fleet>& fleet) { return fleet->GetId() == id; });
    if (found == fleets_.end())
        return false;
    // Ownership moves to a local so that the fleet outlives its list entry: the others must still
    // compare their targets with it below. It is deleted on return, when nothing in the list or
    // the index points to it.
    std::unique_ptr<Fleet> removed = std::move(*found);
    fleets_.erase(found);
    // The next fleet of the ID, if any, is the first one now.
    firstFleets_.erase(id);
    const auto next = std::find_if(fleets_.begin(), fleets_.end(),
                                   [id](const std::unique_ptr<Fleet>& fleet) { return fleet->GetId() == id; });
    if (next != fleets_.end())
        firstFleets_.emplace(id, next->get());
    for (const std::unique_ptr<Fleet>& fleet : fleets_)
        fleet->ForgetTargetFleet(*removed);
    return true;
}

// Walks the list once as a ring. With four fleets and the given one at index 2, start is 3 and the
// order is 3, 0, 1, 2, so the given fleet can be returned again if no other qualifies. A null or
// unlisted fleet starts the walk at 0, and an empty list skips the loop, so the modulo never
// divides by zero.
Fleet* FleetManager::FindNextInRange(const Vector4& point, const Fleet* after, float range) const
{
    const std::size_t count = fleets_.size();
    const auto afterEntry = std::find_if(fleets_.begin(), fleets_.end(),
                                         [after](const std::unique_ptr<Fleet>& fleet) { return fleet.get() == after; });
    const std::size_t start =
        afterEntry != fleets_.end() ? static_cast<std::size_t>(afterEntry - fleets_.begin()) + 1 : 0;
    for (std::size_t step = 0; step < count; ++step)
    {
        Fleet& fleet = *fleets_[(start + step) % count];
        if (fleet.IsActive() && fleet.GetVisibility() > 0.0f && MapDistance(fleet.GetPosition(), point) < range)
            return &fleet;
    }
    return nullptr;
}

Fleet& FleetManager::AddFleet(std::unique_ptr<Fleet> fleet)
{
    fleets_.push_back(std::move(fleet));
    // try_emplace leaves an existing entry alone, so a later fleet with a duplicate ID joins the
    // list but FindFleet keeps returning the earlier one.
    firstFleets_.try_emplace(fleets_.back()->GetId(), fleets_.back().get());
    return *fleets_.back();
}

Fleet& FleetManager::ReadFleet(ElementAttributes& attributes, bool fromSave)
{
    auto fleet = std::make_unique<Fleet>(attributes.GetInt("ID"));
    // Read before joining, so a fleet never resolves itself as its target.
    fleet->Read(attributes, fromSave);
    return AddFleet(std::move(fleet));
}

void FleetManager::WriteFleets(DataWriter& writer) const
{
    for (const std::unique_ptr<Fleet>& fleet : fleets_)
        fleet->Write(writer);
}

void FleetManager::Clear()
{
    // List and index are emptied together, as the index would otherwise point to deleted fleets.
    // The scan timer, fog, fast forward and preloaded ship type keep their values.
    fleets_.clear();
    firstFleets_.clear();
    homeBreached_ = false;
}

void FleetManager::EnterWorldNear(const Vector4& playerMapPosition, WorldObjects& world)
{
    std::vector<Fleet*> near;
    for (const std::unique_ptr<Fleet>& fleet : fleets_)
    {
        if (MapDistance(fleet->GetPosition(), playerMapPosition) < kEnterWorldDistance)
            near.push_back(fleet.get());
    }
    // Ships are loaded for the whole group before the first fleet enters, which lets one walk of
    // the save serve them all.
    LoadShipsOf(near);
    for (Fleet* fleet : near)
        fleet->EnterWorld(world);
}

void FleetManager::LoadShipsInWorld()
{
    std::vector<Fleet*> inWorld;
    for (const std::unique_ptr<Fleet>& fleet : fleets_)
    {
        if (fleet->IsInWorld())
            inWorld.push_back(fleet.get());
    }
    LoadShipsOf(inWorld);
}

// Works in three steps: pick the fleets that can build from the save, hand each saved ship to the
// fleets of its ID, then finish the fleets in the order given. Fleets that were not picked, or all
// of them when there is no saved state, go through Fleet::LoadShips instead.
void FleetManager::LoadShipsOf(const std::vector<Fleet*>& fleets, bool placementsOnly)
{
    // The fleets that build from the save, each with the ships made for it
    // so far and the room it has left.
    struct SavedShipsOf
    {
        Fleet* fleet;
        std::vector<std::unique_ptr<Ship>> ships;
        std::size_t room;
    };
    std::vector<SavedShipsOf> readers;
    // Holds positions rather than pointers, because readers may reallocate while it grows. An ID
    // maps to several positions when fleets share it, and each of those fleets then gets its own
    // ship from the same element.
    std::unordered_map<std::int32_t, std::vector<std::size_t>> readersById;
    SavedGameState saved;
    if (GetSavedState(saved))
    {
        for (Fleet* fleet : fleets)
        {
            if (!fleet->WantsShips(placementsOnly) || !fleet->AreShipsLoaded())
                continue;
            readersById[fleet->GetId()].push_back(readers.size());
            readers.push_back({fleet, {}, fleet->GetRoomForShips()});
        }
    }
    if (!readers.empty())
    {
        // A saved ship carries its fleet's ID.
        Fleet::ForEachSavedShipElement(saved, [&](ElementAttributes& element) {
            const auto found = readersById.find(element.GetInt("tierID"));
            if (found == readersById.end())
                return true;
            for (const std::size_t index : found->second)
            {
                SavedShipsOf& reader = readers[index];
                if (placementsOnly)
                {
                    // Placements belong to their fleet alone: they join at once.
                    reader.fleet->TakeSavedPlacement(element);
                    continue;
                }
                // With room for 2 and saved ships living, dead, living, living, the first three
                // are made: room goes 1, 1, 0 and the fourth is skipped. Once room is 0, dead
                // ships are skipped too.
                std::unique_ptr<Ship> ship = reader.room > 0 ? reader.fleet->MakeSavedShip(element) : nullptr;
                if (!ship)
                    continue;
                // Only living ships count against the fleet's room.
                reader.room -= ship->IsAlive() ? 1 : 0;
                reader.ships.push_back(std::move(ship));
            }
            return true;
        });
    }
    // The readers were gathered in the order of fleets, so one iterator moving forward is enough
    // to match them up. Joining here rather than during the walk keeps ships registered fleet by
    // fleet, whatever their order in the save.
    auto reader = readers.begin();
    for (Fleet* fleet : fleets)
    {
        if (reader != readers.end() && reader->fleet == fleet)
        {
            if (!placementsOnly)
                fleet->JoinSavedShips(std::move(reader->ships));
            ++reader;
        }
        else
        {
            fleet->LoadShips(placementsOnly);
        }
    }
}

void FleetManager::LeaveWorld()
{
    for (const std::unique_ptr<Fleet>& fleet : fleets_)
        fleet->LeaveWorld();
}

bool FleetManager::GetSavedState(SavedGameState& state) const
{
    // The source may be unset, and calling an empty std::function would throw. A source that
    // succeeds but gives no bytes counts as no saved state.
    if (!savedState_ || !savedState_(state))
        return false;
    return state.bytes != nullptr && state.length > 0;
}

void FleetManager::ReleaseSpawnModels()
{
    spawnModels_.clear();
    spawnModelsRequested_ = false;
}

void FleetManager::PreloadShipType(std::int32_t shipRecordId)
{
    if (shipRecordId == preloadedShipType_)
        return;
    // Remembered before the lookup, so repeated calls with an unknown record ID don't search the
    // database again. ForgetPreloadedShipType makes the same ID load once more.
    preloadedShipType_ = shipRecordId;
    const ShipParams* params = ParameterDatabase::Instance().FindShip(shipRecordId);
    if (params == nullptr)
        return;
    for (const char* model : {params->object.mesh, params->interior, params->nameplate, params->ropes})
    {
        if (model != nullptr)
            MeshCache::ShipTypes().Add(model, 0);
    }
}

void FleetManager::Update(float seconds, FleetMapHost& host)
{
    // The skip lasts for one call: the flag clears itself, and neither the scan timer nor the
    // fleets advance in that frame.
    if (skipNextUpdate_)
    {
        skipNextUpdate_ = false;
        return;
    }
    if (fastForward_)
        seconds *= kFastForwardFactor;
    // The timer runs on map time, after the fast-forward factor. It is reset rather than topped
    // up, so a frame gives at most one scan: a 0.1 second frame in fast forward passes 2 seconds
    // and still scans once.
    scanTimer_ -= seconds;
    const bool scanTick = scanTimer_ < Fleet::kShortestWait;
    if (scanTick)
    {
        scanTimer_ = kScanPeriod + Fleet::kShortestWait;
        // Opened before the loop so that the fleets' own scans fall between BeginFog and EndFog,
        // as do the two areas revealed at the end.
        if (fog_ != nullptr)
            fog_->BeginFog();
    }
    // Indexing with the size read anew each step stays valid if a fleet's update appends to the
    // list, where an iterator might not.
    for (std::size_t index = 0; index < fleets_.size(); ++index)
    {
        Fleet& fleet = *fleets_[index];
        fleet.Update(seconds, host);
        if (scanTick)
            fleet.Scan();
    }
    if (!scanTick)
        return;
    // Runs after all fleets have moved, so distances to the home are those of this frame.
    CheckHomeDefence(host);
    const Vector4 player = host.GetPlayerMapPosition();
    const float scannerRange = host.GetPlayerScannerRange();
    const Vector4 origin = {};
    RevealFleets(player, scannerRange);
    RevealFleets(origin, kHomeWatchRange);
    if (fog_ != nullptr)
    {
        fog_->RevealArea(player, scannerRange);
        fog_->RevealArea(origin, kHomeWatchRange);
        fog_->EndFog();
    }
}

Fleet* FleetManager::FindNearestFleet(const Vector4& point, float maxDistance, std::uint32_t partyMask,
                                      std::int32_t idFloor, bool includeLocked) const
{
    Fleet* nearest = nullptr;
    float nearestDistance = maxDistance;
    for (const std::unique_ptr<Fleet>& fleet : fleets_)
    {
        const std::int32_t party = fleet->GetParty();
        // The range check comes first because shifting a 32-bit value by a negative count or by 32
        // and more is undefined. A mask of 10, binary 1010, accepts parties 1 and 3.
        const bool inMask = party >= 0 && party < 32 && (partyMask & (1u << party)) != 0;
        if (!fleet->IsActive() || fleet->GetId() <= idFloor || !inMask || (fleet->IsLocked() && !includeLocked) ||
            fleet->GetInactiveTime() >= Fleet::kShortestWait || fleet->GetVisibility() <= 0.0f)
            continue;
        const float distance = MapDistance(fleet->GetPosition(), point);
        // The limit shrinks to each new best, and the strict comparison leaves out maxDistance
        // itself and keeps the earlier of two equally near fleets.
        if (distance < nearestDistance)
        {
            nearest = fleet.get();
            nearestDistance = distance;
        }
    }
    return nearest;
}

void FleetManager::RevealFleets(const Vector4& point, float range)
{
    for (const std::unique_ptr<Fleet>& fleet : fleets_)
    {
        // Fleets still counting down their inactive time stay hidden. The visibility given here is
        // what FindNearestFleet and FindNextInRange require to be above zero.
        if (fleet->IsActive() && fleet->GetInactiveTime() < Fleet::kShortestWait &&
            MapDistance(fleet->GetPosition(), point) < range)
            fleet->SetVisibility(kRevealedVisibility);
    }
}

std::int32_t FleetManager::RepairParties(std::uint32_t partyMask)
{
    std::int32_t repaired = 0;
    for (const std::unique_ptr<Fleet>& fleet : fleets_)
    {
        const std::int32_t party = fleet->GetParty();
        if (party < 0 || party >= 32 || (partyMask & (1u << party)) == 0)
            continue;
        // Inactive and undamaged fleets of the chosen parties are included, so the result counts
        // matching fleets, not those that had damage.
        fleet->SetHitPoints(fleet->GetMaxHitPoints());
        ++repaired;
    }
    return repaired;
}

// Sorts hostile fleets by distance from the origin: 30 or more is ignored, 15 up to 30 gives a
// warning, and below 15 the home is reached. A fleet at exactly 15 still only warns. Called on
// scan ticks, it repeats the warning or the penalty for as long as the fleet stays active and in
// its band.
void FleetManager::CheckHomeDefence(FleetMapHost& host)
{
    const PartyRelations& relations = PartyRelations::Instance();
    for (const std::unique_ptr<Fleet>& fleet : fleets_)
    {
        if (!fleet->IsActive() || relations.GetRelation(fleet->GetParty(), 0) != PartyRelations::kHostile)
            continue;
        const float distance = MapDistance(fleet->GetPosition(), {});
        if (distance >= kHomeWarningDistance)
            continue;
        // Found out before the bands are split, since it picks the warning message as well as the
        // penalty.
        const bool asteroid = fleet->HasShipInRange(kFirstAsteroidShip, kLastAsteroidShip);
        if (distance >= kHomeReachedDistance)
        {
            Ship::Radio(asteroid ? RadioMessage::kAsteroidApproaching : RadioMessage::kHomeInDanger,
                        RadioMessage::kShipVoice);
            continue;
        }
        if (asteroid)
        {
            homeBreached_ = true;
            host.AddPlayerPoints(-kImpactPenalty);
            Ship::Radio(RadioMessage::kAsteroidImpact, RadioMessage::kShipVoice);
        }
        else
        {
            host.AddPlayerPoints(-kInvasionPenalty);
            Ship::Radio(RadioMessage::kHomeInvaded, RadioMessage::kShipVoice);
        }
        fleet->ApplyDamage(kHomeDefenceDamage);
    }
}
