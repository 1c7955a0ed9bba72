#pragma once

#include "game/world/DebrisField.h"
#include "game/world/ProjectilePools.h"
#include "game/world/ProjectileWorld.h"
#include "game/world/Ship.h"
#include "game/world/ShipVectors.h"
#include "game/world/TurretWorld.h"

#include "core/Vector4.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class DataWriter;
class ElementAttributes;
class Player;
class SpaceObject;
class WorldSoundPlayer;

// Everything that lives in the space world during a mission: the master
// list of its objects with the player's ship first, the ships, other
// objects and carriers taken from it, the special objects the mission
// places, the projectile pools, the debris in front of the camera and the
// ship vectors of the mission logic. It answers the world's searches and
// updates every object once a frame. The lists do not own their objects.
// Main thread only.
class WorldObjects : public ProjectileWorld, public TurretWorld
{
public:
    // Searches without a distance of their own look this far.
    static constexpr float kDefaultSearchDistance = 500.0f;
    // The AI state of a ship that is jumping away.
    static constexpr std::int32_t kJumpingState = 13;

    static WorldObjects& Instance();

    WorldObjects();
    ~WorldObjects();
    WorldObjects(const WorldObjects&) = delete;
    WorldObjects& operator=(const WorldObjects&) = delete;

    // The debris field and the projectile pools, once.
    void CreatePools();
    // Reset, then every projectile, special object and debris entity goes.
    void DestroyPools();
    // The sounds turrets play; null while there is none.
    void SetSoundPlayer(WorldSoundPlayer* sounds) { sounds_ = sounds; }

    // Appends to the master list; with unique, not when it is there already.
    void AddToWorld(SpaceObject* object, bool unique);
    // A special object the mission placed, once.
    void AddObject(SpaceObject* object);
    // The player's ship takes the master list's first entry; unless the
    // fleets are kept where they are, those near the player's strategic-map
    // position come into the world. The lists and ship vectors are rebuilt.
    void StartMission(Ship& playerShip, bool keepFleets = true, const Vector4& playerMapPosition = {0, 0, 0, 0});
    // The ships, other objects and carriers again from the master list.
    void RebuildLists();
    // Carriers take their fighters back; every list is emptied, every
    // projectile freed and the caches forgotten. The debris field and the
    // ship vectors stay.
    void Reset();
    // Projectiles, special objects, the master list after the player's ship
    // and the debris around the camera, then the lists when they changed.
    void Update(float seconds, const Vector4& cameraPosition, const Vector4& cameraForward);
    // The solar system's bodies and sun light come and go with the objects.
    void ShowAll();
    // Bullets and flares in flight stay visible.
    void HideAll();

    Bullet* AcquireBullet() override;
    Missile* AcquireMissile() override;
    Flare* AcquireFlare() override;

    // Ship searches: alive, selectable ships of a party in the mask, nearer
    // than maxDistance; among equally near ones the earlier in the list. The
    // results of FindNearestTarget and FindNearestTargetAhead become the
    // last target.
    Ship* FindNearestTarget(const Vector4& point, std::uint32_t partyMask, float maxDistance);
    // With aheadOnly only ships on the side of point that direction faces.
    Ship* FindNearestTargetAhead(const Vector4& point, const Vector4& direction, std::uint8_t partyMask,
                                 float maxDistance, bool aheadOnly) override;
    // Searches on from after the last ship it found, then the whole list.
    Ship* FindNearestTargetStaggered(const Vector4& point, std::uint8_t partyMask, float maxDistance) override;
    // Only ships of class 0.
    Ship* FindNearestUnclassed(const Vector4& point, std::uint32_t partyMask, float maxDistance);
    // Only ships of the class; when there is none, one of any class.
    Ship* FindNearestOfClass(const Vector4& point, const Vector4& direction, std::uint32_t partyMask,
                             std::int32_t shipClass, float maxDistance, bool aheadOnly);
    Ship* FindNearestOfClass(const Vector4& point, std::uint32_t partyMask, std::int32_t shipClass);
    Ship* FindNearestOfClass(const Vector4& point, std::uint32_t partyMask, std::int32_t shipClass, float maxDistance);
    // The last target while it lives and is of the mask, else the nearest.
    Ship* GetTargetOrNearest(const Vector4& point, std::uint32_t partyMask);
    // The same among the ships of the class alone.
    Ship* GetTargetOrNearestOfClass(const Vector4& point, std::uint32_t partyMask, std::int32_t shipClass);
    // The next (previous) alive, selectable ship of the mask after (before)
    // current; without current the first (last). Only the list's edge wraps:
    // forward from the last ship to entry 1, backward from entry 0 to the
    // second-to-last. Null when current is not in the list.
    Ship* FindNextTarget(const Ship* current, std::uint32_t partyMask) const;
    Ship* FindPreviousTarget(const Ship* current, std::uint32_t partyMask) const;
    // By the docking bay's entry point.
    Ship* FindNearestCarrier(const Vector4& point, std::uint32_t partyMask, float maxDistance) const;
    // Nearer than bestDistance, which takes the ship's distance.
    Ship* FindNearestOtherShip(const Vector4& point, const Ship* excluded, float& bestDistance) const;
    // The first ship of the ID, alive or not.
    Ship* FindShip(std::int32_t shipId);
    // The first alive object of the ID that is not a ship.
    SpaceObject* FindObject(std::int32_t objectId);
    // The player's ship is not counted.
    std::int32_t CountAliveShips(std::uint32_t partyMask) const;
    // The largest music ID of the ships after the player's; 0 for none.
    std::int32_t GetHighestMusicId() const;
    // The last entries of each ID change places, in the master list and in
    // the ships list; a list missing either keeps its order.
    void SwapShips(std::int32_t shipIdA, std::int32_t shipIdB);

    std::size_t GetShipCount() const { return ships_.size(); }
    // Null outside the list.
    Ship* GetShip(std::int32_t index) const;
    std::size_t GetSpecialObjectCount() const { return specialObjects_.size(); }
    // Null outside the list.
    SpaceObject* GetSpecialObject(std::int32_t index) const;
    const std::vector<SpaceObject*>& GetObjects() const override { return allObjects_; }
    const std::vector<SpaceObject*>& GetOtherObjects() const { return otherObjects_; }
    const std::vector<Ship*>& GetShips() const { return ships_; }
    const std::vector<Ship*>& GetCarriers() const { return carriers_; }
    Ship* GetLastTarget() const { return lastTarget_; }
    bool IsShown() const override { return shown_; }
    bool AreListsDirty() const { return listsDirty_; }
    ProjectilePools& GetProjectilePools() { return projectiles_; }
    const DebrisField& GetDebrisField() const { return debris_; }
    DebrisField& GetDebrisField() { return debris_; }

    // Ranges of ship IDs the mission logic shows and hides together.
    void AddShipVector(std::int32_t vectorId, std::int32_t firstShipId, std::int32_t lastShipId);
    void RebuildShipVectors();
    void ShowShipVector(std::int32_t vectorId, bool show);
    void ClearShipVectors();
    const ShipVectors& GetShipVectors() const { return shipVectors_; }
    void WriteShipVectors(DataWriter& writer) const;
    void ReadShipVector(ElementAttributes& attributes);

    // The ship is about to be deleted: no list, cache or ship vector keeps
    // it.
    void ForgetShip(const Ship& gone);

    // What turrets ask of the world.
    float GetEngineSpeed(const SpaceObject& ship) const override;
    // The player's controls: neutral while there is no player.
    void SetPlayer(Player* player) { player_ = player; }
    // The ships tell the player of hits, salvage, missiles and death; null
    // while there is none.
    Player* GetPlayer() const { return player_; }
    bool IsPlayerLockedOn() const override;
    void KeepPlayerLockOn(bool inSights) override;
    bool IsPadConnected() const override;
    void ResetPlayerTargetedPart() override;
    // Through the ships' radio.
    void CallPlayerAmmunition(AmmunitionCall call) override;
    void PlaySoundAt(const Vector4& position, const Vector4& direction, std::int32_t soundId) override;

private:
    // Alive, selectable, of the mask.
    static bool IsTarget(const Ship& ship, std::uint32_t partyMask);
    template <typename Accept>
    Ship* FindNearest(const Vector4& point, float maxDistance, Accept accept) const;
    Ship* FindNearestTargetFrom(std::size_t first, const Vector4& point, std::uint32_t partyMask, float maxDistance);

    Ship* lastTarget_ = nullptr;
    Ship* shipCache_ = nullptr;
    SpaceObject* objectCache_ = nullptr;
    std::vector<SpaceObject*> allObjects_;
    // How often each object stands in the master list, so that adding one
    // only once needs no search of it.
    std::unordered_map<const SpaceObject*, std::size_t> allObjectCounts_;
    std::vector<SpaceObject*> otherObjects_;
    std::vector<Ship*> ships_;
    std::vector<Ship*> carriers_;
    std::vector<SpaceObject*> specialObjects_;
    ProjectilePools projectiles_;
    ShipVectors shipVectors_;
    DebrisField debris_;
    WorldSoundPlayer* sounds_ = nullptr;
    Player* player_ = nullptr;
    // Where the staggered search goes on.
    std::size_t staggeredStart_ = 0;
    bool shown_ = false;
    bool listsDirty_ = false;
};
