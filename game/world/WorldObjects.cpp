/*
 * Keeps track of what is in the 3D world around the player and answers searches by distance,
 * party, class and ID. AddToWorld and StartMission fill one master list, allObjects_; RebuildLists
 * sorts it into ships, other objects and carriers, which the searches walk, so an object added
 * mid-frame is found only once Update has rebuilt them. Entry 0 is taken to be the player's ship,
 * so StartMission has to run on emptied lists. The lists hold plain pointers: ForgetShip has to
 * run before a listed ship is deleted, or lists and cached answers would dangle.
 */
#include "game/world/WorldObjects.h"

#include "game/world/DockingBay.h"
#include "game/world/FleetManager.h"
#include "game/world/GameEntity.h"
#include "game/world/ParameterRecords.h"
#include "game/world/Player.h"
#include "game/world/RadioSink.h"
#include "game/world/ShipEngines.h"
#include "game/world/SolarSystem.h"
#include "game/world/SpaceObject.h"
#include "game/world/WorldSoundPlayer.h"

#include "core/VectorMath.h"

#include <algorithm>
#include <cmath>

namespace
{
float WorldPointDistance(const Vector4& a, const Vector4& b)
{
    const Vector4 offset = Vector4Difference(a, b);
    return std::sqrt(Dot3(offset, offset));
}

// One shared bit is enough: a ship with mask 4 matches a search for 6, since 4 & 6 is 4. A search
// mask of 0 matches no ship.
bool ShipHasParty(const Ship& ship, std::uint32_t partyMask)
{
    return (static_cast<std::uint32_t>(ship.GetPartyMask()) & partyMask) != 0;
}

// The last entry whose ID is the one asked for; the end when none is.
template <typename Entry>
typename std::vector<Entry*>::iterator LastWithId(std::vector<Entry*>& list, std::int32_t id)
{
    const auto found = std::find_if(list.rbegin(), list.rend(), [id](const Entry* entry) {
        return entry->GetShipId() == id;
    });
    // base() of a reverse iterator points one entry past the one found, hence the step back. With
    // IDs 7, 3, 7, 5 and a search for 7, the match is index 2, base() is index 3 and prev gives 2
    // again.
    return found == list.rend() ? list.end() : std::prev(found.base());
}

// Both IDs must be in the list, otherwise its order stays as it was.
template <typename Entry>
void SwapLastWithIds(std::vector<Entry*>& list, std::int32_t a, std::int32_t b)
{
    const auto first = LastWithId(list, a);
    const auto second = LastWithId(list, b);
    if (first != list.end() && second != list.end())
        std::iter_swap(first, second);
}
} // namespace

WorldObjects& WorldObjects::Instance()
{
    static WorldObjects world;
    return world;
}

WorldObjects::WorldObjects() = default;

WorldObjects::~WorldObjects()
{
    DestroyPools();
}

void WorldObjects::CreatePools()
{
    debris_.Create();
    projectiles_.Create();
}

// Reset goes first because it hands the projectiles in flight back to pools that must still exist.
// It also calls into the listed ships, so those must not have been deleted yet.
void WorldObjects::DestroyPools()
{
    Reset();
    projectiles_.Destroy();
    specialObjects_.clear();
    debris_.Clear();
}

// The count per object spares the unique test a walk through the list. Without unique the same
// object can be listed twice, and Update then moves it twice a frame.
void WorldObjects::AddToWorld(SpaceObject* object, bool unique)
{
    if (object == nullptr)
        return;
    if (unique && allObjectCounts_.contains(object))
        return;
    allObjects_.push_back(object);
    ++allObjectCounts_[object];
    listsDirty_ = true;
}

// Special objects stay out of allObjects_: they are updated, but ShowAll, HideAll and the searches
// by ID do not reach them.
void WorldObjects::AddObject(SpaceObject* object)
{
    if (object != nullptr && std::find(specialObjects_.begin(), specialObjects_.end(), object) == specialObjects_.end())
        specialObjects_.push_back(object);
}

void WorldObjects::StartMission(Ship& playerShip, bool keepFleets, const Vector4& playerMapPosition)
{
    // Pushed before the fleets enter, so that the player's ship takes entry 0. It is counted as in
    // AddToWorld, so a later unique add of the same ship is refused.
    allObjects_.push_back(&playerShip);
    ++allObjectCounts_[&playerShip];
    listsDirty_ = true;
    if (!keepFleets)
        FleetManager::Instance().EnterWorldNear(playerMapPosition, *this);
    // Rebuilt at once instead of at the end of the next Update, because the ship vectors are
    // matched against ships_.
    RebuildLists();
    RebuildShipVectors();
}

// Keeps the order of allObjects_, which is what carries the player's ship to the front of ships_
// too. Dead ships stay listed until they count as removed, so each search has to test for life
// itself.
void WorldObjects::RebuildLists()
{
    ships_.clear();
    otherObjects_.clear();
    carriers_.clear();
    for (SpaceObject* object : allObjects_)
    {
        if (!object->IsShip())
        {
            otherObjects_.push_back(object);
            continue;
        }
        auto* ship = static_cast<Ship*>(object);
        if (ship->IsRemoved())
            continue;
        ships_.push_back(ship);
        if (ship->IsAlive() && ship->GetDockingBay() != nullptr)
            carriers_.push_back(ship);
    }
}

void WorldObjects::Reset()
{
    // Has to come before the lists are cleared, as ships_ is the only way here to reach the ships
    // whose launched craft must go.
    for (Ship* ship : ships_)
        ship->RemoveLaunchedShips();
    allObjects_.clear();
    allObjectCounts_.clear();
    ships_.clear();
    otherObjects_.clear();
    carriers_.clear();
    specialObjects_.clear();
    projectiles_.ReleaseAll();
    lastTarget_ = nullptr;
    shipCache_ = nullptr;
    objectCache_ = nullptr;
}

// Projectiles move first, then special objects, then the rest. The size is read again on each
// step, so an object that joins allObjects_ during the walk is still updated in the same frame.
void WorldObjects::Update(float seconds, const Vector4& cameraPosition, const Vector4& cameraForward)
{
    projectiles_.Update(seconds);
    // Objects may join the lists while others update: by index, never by
    // iterators the joining would invalidate.
    for (std::size_t index = 0; index < specialObjects_.size(); ++index)
        specialObjects_[index]->Update(seconds);
    // The player's ship is moved by the player.
    for (std::size_t index = 1; index < allObjects_.size(); ++index)
        allObjects_[index]->Update(seconds);
    if (!ships_.empty() && ships_[0]->GetAiState() != kJumpingState)
        debris_.Update(cameraPosition, cameraForward);
    // Left until all updates are done, so one rebuild covers whatever joined during the frame and
    // ships_ does not change under a search made by an updating object.
    if (listsDirty_)
        RebuildLists();
    listsDirty_ = false;
}

void WorldObjects::ShowAll()
{
    shown_ = true;
    SolarSystem::Instance().PlaceLights();
    debris_.Show();
    for (SpaceObject* object : allObjects_)
    {
        if (object->IsAlive())
            object->Show();
    }
    projectiles_.ShowInFlight();
}

// Hides dead objects as well, while ShowAll brings back only living ones. It walks allObjects_, so
// it must run before Reset empties that list.
void WorldObjects::HideAll()
{
    shown_ = false;
    SolarSystem::Instance().HideAll();
    debris_.Hide();
    for (SpaceObject* object : allObjects_)
        object->Hide();
    projectiles_.HideMissiles();
}

Bullet* WorldObjects::AcquireBullet()
{
    return projectiles_.AcquireBullet();
}

Missile* WorldObjects::AcquireMissile()
{
    return projectiles_.AcquireMissile();
}

Flare* WorldObjects::AcquireFlare()
{
    return projectiles_.AcquireFlare();
}

bool WorldObjects::IsTarget(const Ship& ship, std::uint32_t partyMask)
{
    return ship.IsAlive() && ship.HasName() && ShipHasParty(ship, partyMask);
}

// The limit is exclusive and ties go to the ship listed first: with a limit of 500 and ships at
// 500, 300 and 300, the first ship at 300 wins. The player's ship is not skipped, so only the
// accept test keeps it out.
template <typename Accept>
Ship* WorldObjects::FindNearest(const Vector4& point, float maxDistance, Accept accept) const
{
    Ship* best = nullptr;
    float bestDistance = maxDistance;
    for (Ship* ship : ships_)
    {
        if (!accept(*ship))
            continue;
        const float distance = ship->DistanceTo(point);
        if (distance < bestDistance)
        {
            best = ship;
            bestDistance = distance;
        }
    }
    return best;
}

// A hit becomes the shared last target that GetTargetOrNearest hands out again. A search without a
// hit leaves the earlier one in place.
Ship* WorldObjects::FindNearestTarget(const Vector4& point, std::uint32_t partyMask, float maxDistance)
{
    Ship* found = FindNearest(point, maxDistance, [partyMask](const Ship& ship) { return IsTarget(ship, partyMask); });
    if (found != nullptr)
        lastTarget_ = found;
    return found;
}

Ship* WorldObjects::FindNearestTargetAhead(const Vector4& point, const Vector4& direction, std::uint8_t partyMask,
                                           float maxDistance, bool aheadOnly)
{
    Ship* found = FindNearest(point, maxDistance, [&](const Ship& ship) {
        if (!IsTarget(ship, partyMask))
            return false;
        // Only the sign of the product counts, so direction need not have unit length. From the
        // origin facing (0, 0, 1), a ship at (50, 0, 0) gives 0 and is accepted, one at (50, 0,
        // -10) gives -10 and is refused.
        return !aheadOnly || Dot3(Vector4Difference(ship.GetEntity()->position, point), direction) >= 0.0f;
    });
    if (found != nullptr)
        lastTarget_ = found;
    return found;
}

Ship* WorldObjects::FindNearestTargetFrom(std::size_t first, const Vector4& point, std::uint32_t partyMask,
                                          float maxDistance)
{
    Ship* best = nullptr;
    float bestDistance = maxDistance;
    for (std::size_t index = first; index < ships_.size(); ++index)
    {
        Ship* ship = ships_[index];
        if (!IsTarget(*ship, partyMask))
            continue;
        const float distance = ship->DistanceTo(point);
        if (distance < bestDistance)
        {
            best = ship;
            bestDistance = distance;
            // Ends up one past the ship returned, as each nearer ship overwrites it. With targets
            // at index 2 (distance 300) and index 4 (distance 200), it goes to 3 and then 5.
            // Without a hit it keeps its value.
            staggeredStart_ = index + 1;
        }
    }
    return best;
}

// Successive calls start behind the ship found last, which spreads the callers over several
// targets instead of sending them all to the nearest. When the rest of the list holds no target,
// the whole list is searched from the front. The start is checked against the size because the
// list may have shrunk since.
Ship* WorldObjects::FindNearestTargetStaggered(const Vector4& point, std::uint8_t partyMask, float maxDistance)
{
    if (staggeredStart_ < ships_.size())
    {
        if (Ship* found = FindNearestTargetFrom(staggeredStart_, point, partyMask, maxDistance))
            return found;
    }
    return FindNearestTargetFrom(0, point, partyMask, maxDistance);
}

// Leaves the shared last target alone, unlike the search by class.
Ship* WorldObjects::FindNearestUnclassed(const Vector4& point, std::uint32_t partyMask, float maxDistance)
{
    return FindNearest(point, maxDistance,
                       [partyMask](const Ship& ship) { return IsTarget(ship, partyMask) && ship.GetClass() == 0; });
}

Ship* WorldObjects::FindNearestOfClass(const Vector4& point, const Vector4& direction, std::uint32_t partyMask,
                                       std::int32_t shipClass, float maxDistance, bool aheadOnly)
{
    Ship* found = FindNearest(point, maxDistance, [&](const Ship& ship) {
        if (!IsTarget(ship, partyMask) || ship.GetClass() != shipClass)
            return false;
        return !aheadOnly || Dot3(Vector4Difference(ship.GetEntity()->position, point), direction) >= 0.0f;
    });
    // No ship of the class in reach: a ship of another class will do. The search called here
    // records the last target itself.
    if (found == nullptr)
        return FindNearestTargetAhead(point, direction, static_cast<std::uint8_t>(partyMask), maxDistance, aheadOnly);
    lastTarget_ = found;
    return found;
}

Ship* WorldObjects::FindNearestOfClass(const Vector4& point, std::uint32_t partyMask, std::int32_t shipClass)
{
    return FindNearestOfClass(point, partyMask, shipClass, kDefaultSearchDistance);
}

Ship* WorldObjects::FindNearestOfClass(const Vector4& point, std::uint32_t partyMask, std::int32_t shipClass,
                                       float maxDistance)
{
    // The zero direction is never read, since aheadOnly is false.
    return FindNearestOfClass(point, {0.0f, 0.0f, 0.0f, 0.0f}, partyMask, shipClass, maxDistance, false);
}

// Prefers the last target over a nearer ship, however far it is from the point, so repeated calls
// stay with one ship until it dies or no longer matches the mask.
Ship* WorldObjects::GetTargetOrNearest(const Vector4& point, std::uint32_t partyMask)
{
    if (lastTarget_ != nullptr && ShipHasParty(*lastTarget_, partyMask) && lastTarget_->IsAlive())
        return lastTarget_;
    return FindNearestTarget(point, partyMask, kDefaultSearchDistance);
}

// Strict about the class: null when no ship of it is in reach, where FindNearestOfClass would
// settle for another class.
Ship* WorldObjects::GetTargetOrNearestOfClass(const Vector4& point, std::uint32_t partyMask, std::int32_t shipClass)
{
    if (lastTarget_ != nullptr && ShipHasParty(*lastTarget_, partyMask) && lastTarget_->IsAlive() &&
        lastTarget_->GetClass() == shipClass)
        return lastTarget_;
    Ship* found = FindNearest(point, kDefaultSearchDistance, [partyMask, shipClass](const Ship& ship) {
        return IsTarget(ship, partyMask) && ship.GetClass() == shipClass;
    });
    if (found != nullptr)
        lastTarget_ = found;
    return found;
}

// Without a current ship the walk begins at the front, player's ship included. One call goes no
// further than the end of the list, so null means no target was left on that stretch; passing that
// null back starts again from the front. A current ship that is no longer listed also gives null.
Ship* WorldObjects::FindNextTarget(const Ship* current, std::uint32_t partyMask) const
{
    const auto isTarget = [partyMask](const Ship* ship) { return IsTarget(*ship, partyMask); };
    if (current == nullptr)
    {
        const auto found = std::find_if(ships_.begin(), ships_.end(), isTarget);
        return found != ships_.end() ? *found : nullptr;
    }
    const auto at = std::find(ships_.begin(), ships_.end(), current);
    if (at == ships_.end())
        return nullptr;
    // From the last ship the walk starts over after the player's ship.
    const auto from = std::next(at) == ships_.end() ? std::next(ships_.begin()) : std::next(at);
    const auto found = std::find_if(from, ships_.end(), isTarget);
    return found != ships_.end() ? *found : nullptr;
}

// The same walk on reverse iterators, so without a current ship it begins with the last one
// listed.
Ship* WorldObjects::FindPreviousTarget(const Ship* current, std::uint32_t partyMask) const
{
    const auto isTarget = [partyMask](const Ship* ship) { return IsTarget(*ship, partyMask); };
    if (current == nullptr)
    {
        const auto found = std::find_if(ships_.rbegin(), ships_.rend(), isTarget);
        return found != ships_.rend() ? *found : nullptr;
    }
    const auto at = std::find(ships_.rbegin(), ships_.rend(), current);
    if (at == ships_.rend())
        return nullptr;
    // From the player's ship the walk starts over at the second-to-last.
    const auto from = std::next(at) == ships_.rend() ? std::next(ships_.rbegin()) : std::next(at);
    const auto found = std::find_if(from, ships_.rend(), isTarget);
    return found != ships_.rend() ? *found : nullptr;
}

// Measures to the docking bay and not to the ship's centre, which matters on large hulls. The bay
// is asked for again because it may have gone since the list was built.
Ship* WorldObjects::FindNearestCarrier(const Vector4& point, std::uint32_t partyMask, float maxDistance) const
{
    Ship* best = nullptr;
    float bestDistance = maxDistance;
    for (Ship* carrier : carriers_)
    {
        const DockingBay* bay = carrier->GetDockingBay();
        if (bay == nullptr || !ShipHasParty(*carrier, partyMask))
            continue;
        const float distance = WorldPointDistance(bay->GetPosition(), point);
        if (distance < bestDistance)
        {
            best = carrier;
            bestDistance = distance;
        }
    }
    return best;
}

// The caller must set bestDistance to the search limit first. It is lowered to the distance of the
// ship found and left alone when the result is null, so several searches can share one running
// best. Party and name do not matter here.
Ship* WorldObjects::FindNearestOtherShip(const Vector4& point, const Ship* excluded, float& bestDistance) const
{
    Ship* best = nullptr;
    for (Ship* ship : ships_)
    {
        if (ship == excluded || !ship->IsAlive())
            continue;
        const float distance = ship->DistanceTo(point);
        if (distance < bestDistance)
        {
            best = ship;
            bestDistance = distance;
        }
    }
    return best;
}

Ship* WorldObjects::FindShip(std::int32_t shipId)
{
    // The ID is compared again on each call, so a cached ship that has since been given another ID
    // is not returned for the old one.
    if (shipCache_ != nullptr && shipCache_->GetShipId() == shipId)
        return shipCache_;
    const auto found =
        std::find_if(ships_.begin(), ships_.end(), [shipId](const Ship* ship) { return ship->GetShipId() == shipId; });
    if (found == ships_.end())
        return nullptr;
    shipCache_ = *found;
    return shipCache_;
}

SpaceObject* WorldObjects::FindObject(std::int32_t objectId)
{
    if (objectCache_ != nullptr && objectCache_->GetShipId() == objectId)
        return objectCache_;
    // The scan passes over dead objects, so of several with the same ID it picks the first living
    // one.
    const auto found = std::find_if(otherObjects_.begin(), otherObjects_.end(), [objectId](const SpaceObject* object) {
        return object->IsAlive() && object->GetShipId() == objectId;
    });
    if (found == otherObjects_.end())
        return nullptr;
    objectCache_ = *found;
    return objectCache_;
}

// Starts at 1 to leave the player's ship out. Ships without a name count too, though IsTarget
// would refuse them.
std::int32_t WorldObjects::CountAliveShips(std::uint32_t partyMask) const
{
    std::int32_t count = 0;
    for (std::size_t index = 1; index < ships_.size(); ++index)
    {
        if (ships_[index]->IsAlive() && ShipHasParty(*ships_[index], partyMask))
            ++count;
    }
    return count;
}

// Dead ships still listed count as well. The result is never below 0, which is also the answer
// when the player is alone.
std::int32_t WorldObjects::GetHighestMusicId() const
{
    std::int32_t highest = 0;
    for (std::size_t index = 1; index < ships_.size(); ++index)
    {
        highest = std::max(highest, ships_[index]->GetShipParams().musicId);
    }
    return highest;
}

// Both lists are swapped: a change to ships_ alone would be undone by the next rebuild, and one to
// allObjects_ alone would not show until then. Each list is searched separately because a ship's
// position differs between them.
void WorldObjects::SwapShips(std::int32_t shipIdA, std::int32_t shipIdB)
{
    SwapLastWithIds(allObjects_, shipIdA, shipIdB);
    SwapLastWithIds(ships_, shipIdA, shipIdB);
}

Ship* WorldObjects::GetShip(std::int32_t index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= ships_.size())
        return nullptr;
    return ships_[static_cast<std::size_t>(index)];
}

SpaceObject* WorldObjects::GetSpecialObject(std::int32_t index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= specialObjects_.size())
        return nullptr;
    return specialObjects_[static_cast<std::size_t>(index)];
}

void WorldObjects::AddShipVector(std::int32_t vectorId, std::int32_t firstShipId, std::int32_t lastShipId)
{
    shipVectors_.Add(vectorId, firstShipId, lastShipId);
}

void WorldObjects::RebuildShipVectors()
{
    std::vector<std::int32_t> shipIds;
    shipIds.reserve(ships_.size());
    // The first ship of each ID, as FindShip gives it, found once rather
    // than by a search of the list for each ID of each vector.
    std::unordered_map<std::int32_t, Ship*> firstShips;
    for (Ship* ship : ships_)
    {
        shipIds.push_back(ship->GetShipId());
        // try_emplace keeps the entry already there; a plain assignment would leave the last ship
        // of an ID instead of the first.
        firstShips.try_emplace(ship->GetShipId(), ship);
    }
    // The lookup refers to a local map, so it may be called only while Rebuild runs and must not
    // be stored.
    shipVectors_.Rebuild(std::move(shipIds), [&firstShips](std::int32_t shipId) {
        const auto found = firstShips.find(shipId);
        return found != firstShips.end() ? found->second : nullptr;
    });
}

void WorldObjects::ShowShipVector(std::int32_t vectorId, bool show)
{
    const ShipVectors::Vector* vector = shipVectors_.Find(vectorId);
    if (vector == nullptr)
        return;
    for (Ship* ship : vector->ships)
    {
        if (show)
            ship->Show();
        else
            ship->Hide();
    }
}

void WorldObjects::ClearShipVectors()
{
    shipVectors_.Clear();
}

void WorldObjects::WriteShipVectors(DataWriter& writer) const
{
    shipVectors_.Write(writer);
}

void WorldObjects::ReadShipVector(ElementAttributes& attributes)
{
    shipVectors_.Read(attributes);
}

// Only addresses are compared. std::erase takes out every entry of the ship, so its count is
// dropped whole and not reduced by one. Erasing moves later entries forward, so a call from inside
// the walk in Update could make it skip an object.
void WorldObjects::ForgetShip(const Ship& gone)
{
    std::erase(allObjects_, &gone);
    allObjectCounts_.erase(&gone);
    std::erase(ships_, &gone);
    std::erase(carriers_, &gone);
    if (lastTarget_ == &gone)
        lastTarget_ = nullptr;
    if (shipCache_ == &gone)
        shipCache_ = nullptr;
    if (objectCache_ == &gone)
        objectCache_ = nullptr;
    shipVectors_.Forget(gone);
}

// An object that is no ship, or a ship without engines, counts as standing still. The IsShip test
// must come before the cast.
float WorldObjects::GetEngineSpeed(const SpaceObject& ship) const
{
    if (!ship.IsShip())
        return 0.0f;
    const ShipEngines* engines = static_cast<const Ship&>(ship).GetEngines();
    return engines != nullptr ? engines->GetSpeed() : 0.0f;
}

bool WorldObjects::IsPlayerLockedOn() const
{
    return player_ != nullptr && player_->IsLockedOn();
}

void WorldObjects::KeepPlayerLockOn(bool inSights)
{
    if (player_ == nullptr)
        return;
    if (inSights)
        player_->BeginLockOn();
    else
        player_->ResetLock();
}

bool WorldObjects::IsPadConnected() const
{
    return player_ != nullptr && player_->IsPadConnected();
}

void WorldObjects::ResetPlayerTargetedPart()
{
    if (player_ != nullptr)
        player_->ResetTargetedPart();
}

void WorldObjects::PlaySoundAt(const Vector4& position, const Vector4& direction, std::int32_t soundId)
{
    if (sounds_ != nullptr)
        sounds_->PlaySoundAt(position, direction, soundId);
}

// Anything but kEmpty is spoken as the half-empty message, so a new AmmunitionCall value needs its
// own case here.
void WorldObjects::CallPlayerAmmunition(AmmunitionCall call)
{
    Ship::Radio(call == AmmunitionCall::kEmpty ? RadioMessage::kAmmunitionEmpty : RadioMessage::kAmmunitionHalf,
                RadioMessage::kShipVoice);
}
