// Fleet.cpp, in order: the saved state; its ships (adding, counting,
// loading, spawning, joining the world); orders and moves on the map;
// the frame's update (inactivity, orders, attack, hunt, search for a home
// or prey); targets; scanning and destruction.

#include "game/world/Fleet.h"

#include "game/world/FleetManager.h"
#include "game/world/FleetMapHost.h"
#include "game/world/MapFog.h"
#include "game/world/ParameterDatabase.h"
#include "game/world/ParameterRecords.h"
#include "game/world/PartyRelations.h"
#include "game/world/RadioSink.h"
#include "game/world/Ship.h"
#include "game/world/ShipRegistry.h"
#include "game/world/Vec4ValueConversions.h"
#include "game/world/WorldObjects.h"

#include "core/BinaryDataCodec.h"
#include "core/DataReader.h"
#include "core/DataWriter.h"
#include "core/ElementAttributes.h"
#include "core/MemoryStream.h"
#include "core/VectorMath.h"
#include "core/XmlDataCodec.h"
#include "scene/ModelObject.h"
#include "vfs/DataFormat.h"
#include "vfs/DocumentFile.h"
#include "vfs/ResourceManager.h"

#include <algorithm>
#include <limits>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
    bool HasModelLoaded(const ModelObject& model)
    {
        // A model without a resource has nothing left to wait for.
        return !model.resource || model.resource->IsLoaded();
    }

    // Records may leave a model out as null or as an empty text; neither is worth a load.
    void AddModelName(std::vector<const char*>& names, const char* name)
    {
        if (name != nullptr && *name != '\0')
            names.push_back(name);
    }
}

Fleet::Fleet(std::int32_t id) : id_(id) {}

Fleet::~Fleet() = default;

void Fleet::Read(ElementAttributes& attributes, bool fromSave)
{
    tier_ = attributes.GetInt("tierID");
    targetFleetId_ = attributes.GetInt("targetFleet");
    inactiveTime_ = attributes.GetFloat("inactiveTime");
    factoryFleetId_ = attributes.GetInt("factoryFleetID");
    productionTime_ = attributes.GetFloat("prodTime");
    productionTimeDecrement_ = attributes.GetFloat("prodTimeDec");
    waves_ = attributes.GetInt("noOfWaves");
    shipFileNumber_ = attributes.GetInt("loadFileID");
    mapQuadId_ = attributes.GetInt("mapQuadID");
    radioType_ = attributes.GetInt("RadioType");
    // SetSpeed sets the maximum as well, and the maximum hit points start at the current ones. For
    // a save both maxima are read again below, since a damaged fleet is written with less than its
    // full values.
    SetSpeed(attributes.GetFloat("speed"));
    position_ = Vector4FromValue(attributes.GetVector("pos"));
    targetPosition_ = Vector4FromValue(attributes.GetVector("targetpos"));
    order_ = attributes.GetInt("tactic");
    hitPoints_ = attributes.GetFloat("HP");
    maxHitPoints_ = hitPoints_;
    damage_ = attributes.GetFloat("damage");
    scannerRange_ = attributes.GetFloat("scanerRange");
    homeFleetId_ = attributes.GetInt("homeFleetID");
    party_ = attributes.GetInt("party");
    // Only fleets read before this one are found; a later target is
    // resolved by the order step.
    targetFleet_ = targetFleetId_ != 0 ? FleetManager::Instance().FindFleet(targetFleetId_) : nullptr;
    // Outside a save the state follows from inactivity, target and order. A save carries its own
    // state, which the rule could not work out, such as a fight or a repair under way.
    if (!fromSave)
    {
        ApplyStateRule();
        return;
    }
    state_ = attributes.GetInt("sg_state");
    visibility_ = attributes.GetFloat("sg_visible");
    maxHitPoints_ = attributes.GetFloat("sg_maxHP");
    maxSpeed_ = attributes.GetFloat("sg_maxspeed");
    attacked_ = attributes.GetBool("sg_attacked");
    locked_ = attributes.GetBool("sg_locked");
    shipsLoaded_ = attributes.GetBool("sg_shipsLoaded");
}

// The attribute names must match those in Read, which looks at the sg_ ones only for a save. The
// target goes out as its ID, because the pointer means nothing in a later run. Placements, lost
// spawns and the in-world flag are not written.
void Fleet::Write(DataWriter& writer) const
{
    writer.BeginElement("FLEET");
    writer.PushDepth();
    writer.WriteI32("ID", id_);
    writer.WriteI32("loadFileID", shipFileNumber_);
    writer.WriteI32("tierID", tier_);
    writer.WriteI32("party", party_);
    writer.WriteFloat("speed", speed_);
    writer.WriteVector("pos", Vec4ValueFrom(position_));
    writer.WriteVector("targetpos", Vec4ValueFrom(targetPosition_));
    writer.WriteI32("targetFleet", targetFleetId_);
    writer.WriteI32("homeFleetID", homeFleetId_);
    writer.WriteI32("tactic", order_);
    writer.WriteFloat("HP", hitPoints_);
    writer.WriteFloat("damage", damage_);
    writer.WriteFloat("scanerRange", scannerRange_);
    writer.WriteFloat("inactiveTime", inactiveTime_);
    writer.WriteI32("factoryFleetID", factoryFleetId_);
    writer.WriteFloat("prodTime", productionTime_);
    writer.WriteFloat("prodTimeDec", productionTimeDecrement_);
    writer.WriteI32("noOfWaves", waves_);
    writer.WriteI32("RadioType", radioType_);
    writer.WriteI32("mapQuadID", mapQuadId_);
    writer.WriteI32("sg_state", state_);
    writer.WriteFloat("sg_visible", visibility_);
    writer.WriteFloat("sg_maxHP", maxHitPoints_);
    writer.WriteFloat("sg_maxspeed", maxSpeed_);
    writer.WriteBool("sg_attacked", attacked_);
    writer.WriteBool("sg_locked", locked_);
    writer.WriteBool("sg_shipsLoaded", shipsLoaded_);
    writer.EndElement();
}

void Fleet::ApplyStateRule()
{
    // The first match wins: inactivity, then a found target, then the order. An attack order whose
    // target is not found yet ends up kIdle, which Attack turns into a pursuit once the target
    // exists.
    if (inactiveTime_ > 0.0f)
        state_ = kInactive;
    else if (targetFleet_ != nullptr)
        state_ = kPursuing;
    else if (order_ == kHuntOrder)
        state_ = kHolding;
    else if (order_ == kMoveOrder)
        state_ = kMoving;
    else
        state_ = kIdle;
}

void Fleet::SetSpeed(float speed)
{
    speed_ = speed;
    maxSpeed_ = speed;
}

void Fleet::AddShip(Ship& ship)
{
    // The list only borrows the ship; JoinShip has given it to the registry. A ship that came out
    // dead is left out, which SpawnNextShip notices by the unchanged count.
    if (ship.IsAlive())
        ships_.push_back(&ship);
}

void Fleet::RemoveShip(std::int32_t shipId)
{
    const auto found =
        std::find_if(ships_.begin(), ships_.end(), [shipId](const Ship* ship) { return ship->GetShipId() == shipId; });
    if (found != ships_.end())
        ships_.erase(found);
}

void Fleet::RemoveDeadShips()
{
    std::erase_if(ships_, [](const Ship* ship) { return !ship->IsAlive(); });
}

std::int32_t Fleet::CountLivingShips() const
{
    return static_cast<std::int32_t>(
        std::count_if(ships_.begin(), ships_.end(), [](const Ship* ship) { return ship->IsAlive(); }));
}

std::int32_t Fleet::GetValue() const
{
    // Until the ships are loaded the fleet's hit points stand for its value; after that the
    // reputation points of the listed ships do.
    if (!shipsLoaded_)
        return static_cast<std::int32_t>(hitPoints_);
    std::int64_t value = 0;
    for (const Ship* ship : ships_)
        value += ship->GetParams().reputationPoints;
    // Records are data: a sum past the int range stops at its edge.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

bool Fleet::WantsShips(bool placementsOnly) const
{
    // Ships already listed, a running inactive time or a gone fleet rule out any load. Placements
    // already read rule out only a second placements-only load, so a full load may still follow.
    return !((placementsOnly && !placements_.empty()) || !ships_.empty() || inactiveTime_ > 0.0f || state_ == kGone);
}

void Fleet::LoadShips(bool placementsOnly)
{
    if (!WantsShips(placementsOnly))
        return;
    SavedGameState saved;
    // The flag is set here while no ship is listed, as after reading a saved fleet. The ships then
    // come back from the save with their own state; without a save the ship file is used.
    if (shipsLoaded_ && FleetManager::Instance().GetSavedState(saved))
    {
        ForEachSavedShipElement(
            saved, [&](ElementAttributes& element) { return TakeShipElement(element, placementsOnly, true); });
    }
    else
    {
        char path[64];
        std::snprintf(path, sizeof(path), "Parameters/xpack%d.bml", shipFileNumber_);
        // Ship files are always of the chunk form, as their extension says.
        if (std::unique_ptr<MemoryStream> bytes =
                DocumentFile::Read(GetResourceManager(), String(path), kMissionFileKind, PT_BML))
        {
            DataReader reader(bytes.get(), std::make_unique<BinaryDataCodec>());
            ForEachShipElement(reader,
                               [&](ElementAttributes& element) { return TakeShipElement(element, placementsOnly, false); });
        }
    }
    // A placements-only pass builds no ship, so the flag stays down and SpawnNextShip or a full
    // load can still build them.
    if (!placementsOnly)
        shipsLoaded_ = true;
}

void Fleet::ForEachSavedShipElement(const SavedGameState& saved, const ShipElementTaker& take)
{
    MemoryStream stream;
    if (!stream.Open(saved.bytes, saved.length, OpenMode::kRead))
        return;
    std::unique_ptr<DataCodec> codec;
    // The save may be text or binary, and its format picks the codec that can read it.
    if (saved.format == PT_TML)
        codec = std::make_unique<XmlDataCodec>();
    else
        codec = std::make_unique<BinaryDataCodec>();
    DataReader reader(&stream, std::move(codec));
    ForEachShipElement(reader, take);
}

// Calls take for the SHIP elements in document order until the data ends or take returns false.
void Fleet::ForEachShipElement(DataReader& reader, const ShipElementTaker& take)
{
    if (!reader.IsOpen() || !reader.Next())
        return;
    for (;;)
    {
        // Reading an element's attributes leaves the reader on the node
        // after them, which is looked at before moving on.
        const bool read =
            reader.GetNodeType() == DataPullNode::kElement && std::strcmp(reader.GetName()->GetName().CStr(), "SHIP") == 0;
        if (read)
        {
            ElementAttributes element(&reader);
            element.Load();
            if (!take(element))
                return;
            // With two SHIP elements in a row, Load on the first leaves the reader on the second.
            // Calling Next here would step over that one, so the loop goes round without it.
            if (reader.GetNodeType() == DataPullNode::kElement)
                continue;
        }
        if (!reader.Next())
            return;
    }
}

std::size_t Fleet::GetRoomForShips() const
{
    // Placements and built ships share the one limit. The comparison comes before the subtraction
    // because the sizes are unsigned: a count above the limit would wrap to a huge room instead of
    // 0.
    const std::size_t held = ships_.size() + placements_.size();
    return held < kMaxShips ? kMaxShips - held : 0;
}

bool Fleet::TakeShipElement(ElementAttributes& element, bool placementsOnly, bool fromSave)
{
    // False ends the whole read, as no later element could fit. True below only passes over an
    // element that belongs to another fleet or has no known ship record.
    if (GetRoomForShips() == 0)
        return false;
    // A saved ship carries its fleet's ID, the ship file the fleet's tier.
    if (element.GetInt("tierID") != (fromSave ? id_ : tier_))
        return true;
    ShipPlacement placement;
    placement.Read(element);
    const ShipParams* params = placement.FindParams();
    if (params == nullptr)
        return true;
    if (placementsOnly)
        placements_.push_back(placement);
    else
        BuildShip(placement, *params, fromSave ? &element : nullptr, fromSave);
    return true;
}

// Builds the ship without registering or listing it, so that it can join later through
// JoinSavedShips. The result is null when the record or the ship surroundings are missing. The
// element's fleet is not checked here, so the caller must pick the right fleet.
std::unique_ptr<Ship> Fleet::MakeSavedShip(ElementAttributes& element) const
{
    ShipPlacement placement;
    placement.Read(element);
    const ShipParams* params = placement.FindParams();
    return params != nullptr ? MakeShip(placement, *params, &element, true) : nullptr;
}

// Takes over the ships, and each pointer must hold one, since JoinShip uses it without a check.
// The flag afterwards makes GetValue and UpdateSpeed work from the ships.
void Fleet::JoinSavedShips(std::vector<std::unique_ptr<Ship>> ships)
{
    for (std::unique_ptr<Ship>& ship : ships)
        JoinShip(std::move(ship));
    shipsLoaded_ = true;
}

std::unique_ptr<Ship> Fleet::MakeShip(const ShipPlacement& placement, const ShipParams& params, ElementAttributes* saved,
                                      bool fromSave) const
{
    const ShipSurroundings* surroundings = FleetManager::Instance().GetShipSurroundings();
    if (surroundings == nullptr)
        return nullptr;
    auto ship = std::make_unique<Ship>(*surroundings, placement.position, placement.id, params, placement.party,
                                       placement.angleH, placement.angleV, saved);
    // The ship gets the fleet's ID as its tier, the value that TakeShipElement compares when ships
    // are read from a save.
    ship->SetTierId(id_);
    // In a ship file 0 leaves the tactic to the ship's record, while in a save 0 is a real value.
    // With a record tactic of 3, a placement of 0 gives 3 from the file and 0 from the save.
    ship->SetTactic(placement.tactic == 0 && !fromSave ? params.tactic : placement.tactic);
    ship->SetImmune(placement.immune > 0);
    ship->SetPilotVoiceId(placement.pilotVoiceId);
    ship->SetDockedAtId(placement.inHangar);
    return ship;
}

Ship& Fleet::JoinShip(std::unique_ptr<Ship> ship)
{
    // The registry takes ownership before the fleet lists the ship, so the listed pointer refers
    // to a ship that is already owned.
    Ship& joined = ShipRegistry::Instance().Add(std::move(ship));
    AddShip(joined);
    return joined;
}

Ship* Fleet::BuildShip(const ShipPlacement& placement, const ShipParams& params, ElementAttributes* saved,
                       bool fromSave)
{
    std::unique_ptr<Ship> ship = MakeShip(placement, params, saved, fromSave);
    return ship ? &JoinShip(std::move(ship)) : nullptr;
}

void Fleet::DockHangarShips()
{
    for (Ship* ship : ships_)
    {
        const std::int32_t hangarId = ship->GetDockedAtId();
        if (hangarId <= 0)
            continue;
        // The carrier is searched for in the registry, not in this fleet, so it must have joined
        // before this runs; otherwise the ship stays on its own.
        Ship* carrier = ShipRegistry::Instance().FindShip(hangarId);
        if (carrier == nullptr || carrier == ship)
            continue;
        // A full bay leaves the ship where it is.
        if (carrier->GetDockingBay() != nullptr)
        {
            ship->Dock(*carrier);
            continue;
        }
        // A ship never ends up towing what tows it.
        bool towsCarrier = false;
        // Climbs from the carrier through whatever tows it. If ship 1 already tows ship 2 and
        // names ship 2 as its hangar, the climb meets ship 1 and the tow is refused. A closed ring
        // that leaves this ship out would keep the climb from ending, so none may form.
        for (const Ship* link = carrier->GetTowCarrier(); link != nullptr && !towsCarrier; link = link->GetTowCarrier())
            towsCarrier = link == ship;
        if (towsCarrier)
            continue;
        // Both ends of the tow are set together, so that the ship and its carrier agree on it.
        ship->SetCarrier(carrier);
        carrier->AttachTowed(*ship);
    }
}

// Returns the records' own text pointers, not copies, and may list a name twice; SpawnNextShip
// skips names it already holds.
std::vector<const char*> Fleet::CollectModelNames(const ShipParams& params)
{
    const ParameterDatabase& database = ParameterDatabase::Instance();
    std::vector<const char*> names;
    for (const char* name : {params.object.mesh, params.interior, params.nameplate, params.ropes})
        AddModelName(names, name);
    if (const EnginesParams* engines = database.FindEngines(params.enginesId))
    {
        // The count comes from data, so it is held to the size of the parts array before it is
        // used as a bound.
        const int parts = std::clamp(engines->partCount, 0, EnginesParams::kParts);
        for (int index = 0; index < parts; ++index)
        {
            if (const ShipElementParams* part = database.FindShipElement(engines->parts[index]))
                AddModelName(names, part->mesh);
        }
    }
    for (const std::int32_t cannonId : params.cannonIds)
    {
        if (const CannonParams* cannon = database.FindCannon(cannonId))
        {
            for (const char* name : {cannon->barrelModel, cannon->turretModel, cannon->destroyedMesh})
                AddModelName(names, name);
        }
    }
    return names;
}

// Builds the placed ships one at a time over many calls. For each ship, one call requests the
// models, the next ones wait until those are loaded, and then the ship is built. It returns true
// once nothing is left to build, so the caller repeats it while it returns false.
bool Fleet::SpawnNextShip()
{
    // The next placement follows from the ships listed plus the turns lost: with 1 ship listed and
    // 1 lost, it is index 2, the third. Without the lost turns a ship that cannot be built would
    // be tried for ever. The list must not shrink while spawning goes on.
    const std::size_t spawned = ships_.size() + lostSpawns_;
    if (shipsLoaded_ || placements_.empty())
        return true;
    if (spawned >= placements_.size())
    {
        shipsLoaded_ = true;
        lostSpawns_ = 0;
        return true;
    }
    const ShipPlacement& placement = placements_[spawned];
    const ShipParams* params = placement.FindParams();
    FleetManager& manager = FleetManager::Instance();
    auto& models = manager.GetSpawnModels();
    if (!manager.AreSpawnModelsRequested())
    {
        if (params != nullptr)
        {
            for (const char* name : CollectModelNames(*params))
            {
                if (models.find(name) == models.end())
                    models.emplace(name, std::make_unique<ModelObject>(name, true, false));
            }
        }
        // Set also when the record is missing: there are then no models to wait for, and the next
        // call counts the turn as lost.
        manager.SetSpawnModelsRequested(true);
        return false;
    }
    if (std::any_of(models.begin(), models.end(), [](const auto& entry) { return !HasModelLoaded(*entry.second); }))
        return false;
    const std::size_t shipsBefore = ships_.size();
    if (params != nullptr)
        BuildShip(placement, *params, nullptr, false);
    // A ship that was never built or came out dead still takes its turn.
    if (ships_.size() == shipsBefore)
        ++lostSpawns_;
    // Let go only after the build, so the loaded models are still held while the ship is made.
    manager.ReleaseSpawnModels();
    return false;
}

void Fleet::EnterWorld(WorldObjects& world)
{
    // From now on Update leaves the map orders alone and judges the fleet by its living ships,
    // until LeaveWorld.
    inWorld_ = true;
    for (Ship* ship : ships_)
    {
        ship->PlaceAtSpawnPoint();
        ship->Show();
        world.AddToWorld(ship, true);
    }
}

bool Fleet::HasShipInRange(std::int32_t low, std::int32_t high)
{
    // Reading the placements is enough to answer, so no ship is built for the question. A fleet
    // that may not load, such as a gone one with nothing listed, answers false. Both bounds belong
    // to the range.
    if (placements_.empty() && ships_.empty())
        LoadShips(true);
    const auto inRange = [low, high](std::int32_t value) { return value >= low && value <= high; };
    if (!placements_.empty())
    {
        return std::any_of(placements_.begin(), placements_.end(),
                           [&inRange](const ShipPlacement& placement) { return inRange(placement.paramId); });
    }
    return std::any_of(ships_.begin(), ships_.end(),
                       [&inRange](const Ship* ship) { return inRange(ship->GetShipId()); });
}

void Fleet::PreloadShipModels()
{
    FleetManager& manager = FleetManager::Instance();
    manager.ForgetPreloadedShipType();
    // Placements give the ship types without a built ship; only without them are the listed ships
    // asked.
    if (!placements_.empty())
    {
        for (const ShipPlacement& placement : placements_)
            manager.PreloadShipType(placement.paramId);
    }
    else
    {
        for (const Ship* ship : ships_)
            manager.PreloadShipType(ship->GetParams().object.id);
    }
    manager.ForgetPreloadedShipType();
}

void Fleet::SetOrder(const Vector4& point, std::int32_t order, Ship* ship, float value)
{
    for (Ship* member : ships_)
        member->SetOrder(point, order, ship, value);
}

void Fleet::MoveTo(const Vector4& point, std::int32_t order, std::int32_t targetFleetId)
{
    order_ = order;
    // The old target is dropped first, or the state rule would see it and send the fleet after it
    // instead of to the point.
    SetTarget(nullptr);
    if (order == kNoOrder)
    {
        state_ = kIdle;
        return;
    }
    Vector4 destination = point;
    if (targetFleetId > 0)
    {
        Fleet* target = FleetManager::Instance().FindFleet(targetFleetId);
        destination = target != nullptr ? target->GetPosition() : Vector4{};
        // A missing fleet stays named, so a later one of that ID is found.
        SetTarget(target);
        // SetTarget has just set the ID to 0 if the fleet was not found, so the ID must be written
        // after it.
        targetFleetId_ = targetFleetId;
    }
    targetPosition_ = destination;
    ApplyStateRule();
}

bool Fleet::ApplyDamage(float amount)
{
    hitPoints_ -= amount;
    // The mark makes Move stand still in the fleet's next update. A true result means the hit
    // points are used up, but the fleet is only taken down by its own Update.
    attacked_ = true;
    return hitPoints_ <= 0.0f;
}

void Fleet::LeaveWorld()
{
    // The dead go first, so the speed for the map is worked out from the survivors.
    RemoveDeadShips();
    inWorld_ = false;
    UpdateSpeed();
}

void Fleet::UpdateSpeed()
{
    // The ship with the weakest engines sets the pace: with a maximum of 10 and engine healths of
    // 1.0 and 0.4, the speed is 4. It starts from maxSpeed_ rather than speed_, so repeated calls
    // do not slow the fleet further.
    float factor = 1.0f;
    if (shipsLoaded_)
    {
        for (const Ship* ship : ships_)
        {
            if (ship->IsAlive())
                factor = std::min(factor, ship->GetEngineHealth());
        }
    }
    speed_ = maxSpeed_ * factor;
}

bool Fleet::IsHostileToPlayer() const
{
    return PartyRelations::Instance().GetRelation(0, party_) == PartyRelations::kHostile;
}

void Fleet::Update(float seconds, FleetMapHost& host)
{
    if (state_ == kGone)
        return;
    // On the map the hit points decide; in the world the fleet is also lost once no ship lives,
    // whatever its hit points say.
    if (hitPoints_ <= 0.0f || (inWorld_ && CountLivingShips() == 0))
    {
        OnDestroyed();
        return;
    }
    // Visibility is counted in seconds, so a hostile fleet at 1.0 fades after one second unless it
    // is seen again. It may end slightly below 0, so tests ask for more than 0.
    if (IsHostileToPlayer() && visibility_ > 0.0f)
        visibility_ -= seconds;
    if (state_ == kInactive)
    {
        CountDownInactivity(seconds);
        return;
    }
    // In the world the ships fight for themselves.
    if (inWorld_)
        return;
    RunOrder(seconds, host);
    // Cleared after the order has run, so a hit since the last update holds the fleet for one
    // step.
    attacked_ = false;
}

void Fleet::CountDownInactivity(float seconds)
{
    // From kEndlessInactiveTime up the clock does not run, so such a fleet stays inactive.
    if (inactiveTime_ < kEndlessInactiveTime)
        inactiveTime_ -= seconds;
    if (inactiveTime_ >= kShortestWait)
        return;
    // Must be 0 before the state rule below, which would otherwise make the fleet inactive again
    // for the small rest.
    inactiveTime_ = 0.0f;
    // A fleet from a factory starts where the factory is now. If the factory is lost by then, the
    // fleet is gone for good instead of appearing.
    if (factoryFleetId_ > 0)
    {
        const Fleet* factory = FleetManager::Instance().FindFleet(factoryFleetId_);
        if (factory == nullptr || !factory->IsActive())
        {
            state_ = kGone;
            return;
        }
        position_ = factory->GetPosition();
    }
    ApplyStateRule();
}

void Fleet::RunOrder(float seconds, FleetMapHost& host)
{
    switch (order_)
    {
    case kMoveOrder:
        Move(seconds, host);
        break;
    case kAttackOrder:
        Attack(seconds, host);
        break;
    case kHuntOrder:
        Hunt(seconds, host);
        break;
    default:
        break;
    }
}

// Serves the move order and also Attack and Hunt, which call it while pursuing and read kArrived
// straight afterwards to start their next stage. Under a plain move order kArrived lasts until the
// next update and then becomes kIdle.
void Fleet::Move(float seconds, FleetMapHost& host)
{
    if (attacked_)
        return;
    switch (state_)
    {
    case kPursuing:
    case kReturningHome:
    {
        const Fleet* target = ResolveTarget();
        if (target == nullptr || !target->IsActive())
        {
            state_ = kArrived;
            return;
        }
        // The target fleet may be moving too, so its position is taken again at each step.
        targetPosition_ = target->GetPosition();
        StepTowardTarget(seconds, host);
        return;
    }
    case kMoving:
        StepTowardTarget(seconds, host);
        return;
    case kArrived:
        state_ = kIdle;
        return;
    default:
        return;
    }
}

void Fleet::StepTowardTarget(float seconds, FleetMapHost& host)
{
    // Arrival is tested before the step, so it is noticed in the update after the one that got
    // there. This also keeps a zero-length way from being normalized below.
    if (FleetManager::MapDistance(position_, targetPosition_) <= kArrivalDistance)
    {
        ArriveAt(host);
        return;
    }
    // A longer step would pass the target and, beyond twice the arrival
    // distance, could swing round it for ever: it stops on the target.
    const float step = std::min(speed_ * seconds, FleetManager::MapDistance(position_, targetPosition_));
    Vector4 way = Normalize3(Vector4Difference(targetPosition_, position_));
    // Cleared so that the step leaves the w of position_ as it was.
    way.w = 0.0f;
    position_ = Vector4Sum(position_, Vector4Scaled(way, step));
}

void Fleet::ArriveAt(FleetMapHost& host)
{
    // Close to the player the fleet turns from a map marker into real ships. They must be loaded
    // before they enter the world, and the world's lists are rebuilt once after all have been
    // added.
    if (FleetManager::MapDistance(position_, host.GetPlayerMapPosition()) < FleetManager::kEnterWorldDistance)
    {
        LoadShips(false);
        WorldObjects& world = host.GetWorld();
        EnterWorld(world);
        world.RebuildLists();
    }
    state_ = kArrived;
}

void Fleet::Attack(float seconds, FleetMapHost& host)
{
    // Noted before ResolveTarget, which overwrites the pointer.
    const bool unresolved = targetFleet_ == nullptr;
    Fleet* target = ResolveTarget();
    if (target == nullptr || !target->IsActive() || target->GetParty() == party_)
    {
        order_ = kNoOrder;
        return;
    }
    // A target defined after the fleet is found only now; the pursuit
    // starts then instead of never.
    if (unresolved && state_ == kIdle)
        state_ = kPursuing;
    if (state_ == kPursuing)
    {
        Move(seconds, host);
        if (state_ == kArrived)
            state_ = kFighting;
    }
    else if (state_ == kFighting)
    {
        // Damage is per second on both sides: a value of 20 over half a second takes 10 hit
        // points. The attacker takes its share even when its own blow was the last one.
        target->ApplyDamage(damage_ * seconds);
        ApplyDamage(target->GetDamage() * seconds);
        if (FleetManager::MapDistance(position_, target->GetPosition()) > kCombatDistance)
            state_ = kPursuing;
    }
}

// Holding looks for prey, then follow pursuit and fight. A won fight leads back to holding, a lost
// one to the search for home, the way back and the repair, which ends in holding again. The order
// itself stays the same through all of this.
void Fleet::Hunt(float seconds, FleetMapHost& host)
{
    switch (state_)
    {
    case kPursuing:
    {
        const Fleet* prey = ResolveTarget();
        // The prey must also stay visible; once its visibility has run out the hunter gives it up
        // and looks again.
        if (prey != nullptr && prey->IsActive() && prey->GetVisibility() > 0.0f)
        {
            Move(seconds, host);
            if (state_ == kArrived)
            {
                state_ = kFighting;
                Broadcast(RadioMessage::kFleetEngageEnemy);
            }
            return;
        }
        ReleaseTarget();
        state_ = kHolding;
        return;
    }
    case kFighting:
        FightPrey(seconds);
        return;
    case kLookingForHome:
        LookForHome();
        return;
    case kReturningHome:
        if (ResolveTarget() == nullptr)
        {
            state_ = kLookingForHome;
            return;
        }
        Move(seconds, host);
        if (state_ == kArrived)
        {
            // SetTarget is enough here, because a home fleet was not locked the way prey is.
            SetTarget(nullptr);
            state_ = kRepairing;
        }
        return;
    case kRepairing:
        Repair(seconds);
        return;
    default:
        LookForPrey();
        return;
    }
}

void Fleet::FightPrey(float seconds)
{
    Fleet* prey = ResolveTarget();
    if (prey == nullptr || !prey->IsActive())
    {
        ReleaseTarget();
        state_ = kHolding;
        return;
    }
    // The prey is hit first, and a destroyed prey does not strike back.
    if (prey->ApplyDamage(damage_ * seconds))
    {
        ReleaseTarget();
        state_ = kHolding;
        Broadcast(RadioMessage::kFleetDestroyedEnemy);
        return;
    }
    ApplyDamage(prey->GetDamage() * seconds);
    // Only a fleet with a home retreats; one without fights on to the end.
    if (hitPoints_ < maxHitPoints_ * kRetreatFraction && homeFleetId_ > 0)
    {
        // Unlocked at once, as LookForHome then drops the target without touching its lock.
        prey->SetLocked(false);
        state_ = kLookingForHome;
    }
    else if (FleetManager::MapDistance(position_, prey->GetPosition()) > kCombatDistance)
    {
        state_ = kPursuing;
    }
}

void Fleet::LookForHome()
{
    SetTarget(nullptr);
    Fleet* home = FleetManager::Instance().FindFleet(homeFleetId_);
    // The state does not change here, so the search is repeated each update until the home fleet
    // is active.
    if (home == nullptr || !home->IsActive())
        return;
    SetTarget(home);
    state_ = kReturningHome;
    Broadcast(RadioMessage::kFleetRetreat);
}

void Fleet::Broadcast(std::int32_t firstTypeMessage) const
{
    // Radio types 1..4 each speak their own three messages; others are silent.
    if (radioType_ < 1 || radioType_ > RadioMessage::kFleetRadioTypes)
        return;
    const std::int32_t perType = RadioMessage::kFleetRetreat - RadioMessage::kFleetEngageEnemy + 1;
    // The types follow one another in blocks of three: type 1 sends the message as given, type 3
    // the one 6 further on.
    Ship::Radio(firstTypeMessage + perType * (radioType_ - 1), RadioMessage::kShipVoice);
}

void Fleet::Repair(float seconds)
{
    // The healing rate grows with the fleet's own damage value and stops at the maximum, which
    // then sends the fleet back to holding.
    if (hitPoints_ < maxHitPoints_)
        hitPoints_ = std::min(maxHitPoints_, hitPoints_ + damage_ * kRepairRate * seconds);
    if (hitPoints_ >= maxHitPoints_)
        state_ = kHolding;
}

void Fleet::LookForPrey()
{
    Fleet* prey = FleetManager::Instance().FindNearestFleet({}, huntRadius_, kPreyPartyMask, kPreyIdFloor, false);
    if (prey == nullptr)
        return;
    SetTarget(prey);
    // The lock marks the prey as taken. ReleaseTarget or the retreat in FightPrey lifts it again,
    // so a new way out of the hunt must do the same.
    prey->SetLocked(true);
    state_ = kPursuing;
}

Fleet* Fleet::ResolveTarget()
{
    // Looked up by ID each time instead of trusting the stored pointer, as the fleet may have been
    // removed or added since. The ID is kept when nothing is found, so a later call can still
    // succeed.
    targetFleet_ = targetFleetId_ != 0 ? FleetManager::Instance().FindFleet(targetFleetId_) : nullptr;
    return targetFleet_;
}

void Fleet::SetTarget(Fleet* target)
{
    targetFleet_ = target;
    targetFleetId_ = target != nullptr ? target->GetId() : 0;
}

void Fleet::ReleaseTarget()
{
    // A prey that went inactive is freed too, or its next wave could never
    // be hunted again.
    if (Fleet* prey = ResolveTarget())
        prey->SetLocked(false);
    SetTarget(nullptr);
}

void Fleet::Scan()
{
    // A gone fleet has no scanner left.
    if (IsHostileToPlayer() || state_ == kGone)
        return;
    // Fleets not hostile to the player keep this value, as Update fades only hostile ones. An
    // inactive fleet shows itself but reveals nothing around it.
    visibility_ = 1.0f;
    if (scannerRange_ <= 1.0f || state_ == kInactive)
        return;
    FleetManager& manager = FleetManager::Instance();
    manager.RevealFleets(position_, scannerRange_);
    if (MapFog* fog = manager.GetMapFog())
        fog->RevealArea(position_, scannerRange_);
}

void Fleet::OnDestroyed()
{
    state_ = kGone;
    visibility_ = 0.0f;
    RemoveDeadShips();
    // The count includes the wave just lost: a fleet with 3 waves comes back twice and stays gone
    // after the third loss. Coming back also needs an active factory; otherwise kGone stands.
    --waves_;
    if (waves_ <= 0 || factoryFleetId_ <= 0)
        return;
    const Fleet* factory = FleetManager::Instance().FindFleet(factoryFleetId_);
    if (factory == nullptr || !factory->IsActive())
        return;
    state_ = kInactive;
    inactiveTime_ = std::max(productionTime_, kShortestWait);
    // The wait shortens from wave to wave: with 60 and a decrement of 10 the waits are 60, 50, 40.
    // The subtraction may go below kShortestWait, which the line above then corrects for the next
    // wave.
    productionTime_ = productionTime_ > kShortestWait ? productionTime_ - productionTimeDecrement_ : kShortestWait;
    hitPoints_ = maxHitPoints_;
    // Cleared so that the next wave is built from the ship file and not looked up in the save.
    shipsLoaded_ = false;
    inWorld_ = false;
}

void Fleet::ForgetTargetFleet(const Fleet& fleet)
{
    // Drops only the pointer, for a fleet about to go away. The ID stays, so ResolveTarget can
    // find a fleet of that ID again.
    if (targetFleet_ == &fleet)
        targetFleet_ = nullptr;
}
