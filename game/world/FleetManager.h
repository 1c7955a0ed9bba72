#pragma once

#include "core/Vector4.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class DataWriter;
class ElementAttributes;
class Fleet;
class FleetMapHost;
class MapFog;
class ModelObject;
class WorldObjects;
struct ShipSurroundings;

// The bytes of the game-state document the last load read, kept so the
// fleets can build their saved ships later.
struct SavedGameState
{
    const std::uint8_t* bytes = nullptr;
    std::uint32_t length = 0;
    // A PT_ code: PT_TML is the XML form, anything else the chunk form.
    std::int32_t format = 0;
};

// Every fleet of the mission, owned, and what the fleets share: the world
// their ships are built into, the saved game state, the models of the ship
// being brought in and the last ship type preloaded. It runs the fleets on
// the strategic map, in fast forward when asked, reveals them through the
// scanners and guards the home at the map origin. Main thread only.
class FleetManager
{
public:
    // The strategic-map distance within which a fleet comes into the world
    // when a mission starts.
    static constexpr float kEnterWorldDistance = 3.0f;

    using SavedStateSource = std::function<bool(SavedGameState& state)>;

    static FleetManager& Instance();

    // The 3D distance on the map.
    static float MapDistance(const Vector4& a, const Vector4& b);

    FleetManager();
    ~FleetManager();
    FleetManager(const FleetManager&) = delete;
    FleetManager& operator=(const FleetManager&) = delete;

    // The first fleet of the ID, or null.
    Fleet* FindFleet(std::int32_t id) const;
    // Deletes the first fleet of the ID; false when there is none.
    bool RemoveFleet(std::int32_t id);
    // The next active, visible fleet nearer than range to the point, in list
    // order after the given one and round again, so that it comes last.
    Fleet* FindNextInRange(const Vector4& point, const Fleet* after, float range) const;
    Fleet& AddFleet(std::unique_ptr<Fleet> fleet);
    // A FLEET element: the fleet is read, then joins the list.
    Fleet& ReadFleet(ElementAttributes& attributes, bool fromSave);
    void WriteFleets(DataWriter& writer) const;
    // Every fleet goes and the home is whole again.
    void Clear();
    // Fleets within kEnterWorldDistance of the player's map position load
    // their ships and enter the world.
    void EnterWorldNear(const Vector4& playerMapPosition, WorldObjects& world);
    // Fleet::LoadShips(placementsOnly) for each fleet in turn, with the
    // saved game state read once for all of them rather than once for
    // each: a save of many fleets loads in time linear in its size. Ships
    // are registered in the same order.
    void LoadShipsOf(const std::vector<Fleet*>& fleets, bool placementsOnly = false);
    // The same for every fleet in the world, as a save's load ends.
    void LoadShipsInWorld();
    // Every fleet leaves the cleared world, in list order.
    void LeaveWorld();

    // What ships are built against; null until the world exists.
    void SetShipSurroundings(const ShipSurroundings* surroundings) { surroundings_ = surroundings; }
    const ShipSurroundings* GetShipSurroundings() const { return surroundings_; }
    void SetSavedStateSource(SavedStateSource source) { savedState_ = std::move(source); }
    // False when no load left its bytes.
    bool GetSavedState(SavedGameState& state) const;

    // The models of the ship being brought in, by file name.
    std::map<std::string, std::unique_ptr<ModelObject>>& GetSpawnModels() { return spawnModels_; }
    // Whether the next ship's models were asked for; a ship without any
    // has nothing to wait for.
    bool AreSpawnModelsRequested() const { return spawnModelsRequested_; }
    void SetSpawnModelsRequested(bool requested) { spawnModelsRequested_ = requested; }
    void ReleaseSpawnModels();

    // The ship record's models join the preload list, unless the record is
    // the one preloaded last.
    void PreloadShipType(std::int32_t shipRecordId);
    void ForgetPreloadedShipType() { preloadedShipType_ = kNoShipType; }

    // Behaviour on the strategic map.
    static constexpr float kFastForwardFactor = 20.0f;
    // Scan ticks come once a second of map time.
    static constexpr float kScanPeriod = 1.0f;
    static constexpr float kRevealedVisibility = 1.2f;
    // Around the origin the home is always watched.
    static constexpr float kHomeWatchRange = 60.0f;
    // A hostile fleet this near the origin has reached the home.
    static constexpr float kHomeReachedDistance = 15.0f;
    // Nearer than this the home hears a warning.
    static constexpr float kHomeWarningDistance = 30.0f;
    static constexpr std::int32_t kInvasionPenalty = 100;
    // Ships of these record IDs are asteroids: their impact costs more and
    // breaches the home.
    static constexpr std::int32_t kFirstAsteroidShip = 5000;
    static constexpr std::int32_t kLastAsteroidShip = 5700;
    static constexpr std::int32_t kImpactPenalty = 500;
    // Enough to destroy any fleet at its next step.
    static constexpr float kHomeDefenceDamage = 1000000.0f;

    // One frame of every fleet, with a scan tick once a second; nothing
    // when this update was to be skipped.
    void Update(float seconds, FleetMapHost& host);
    // The nearest fleet strictly within maxDistance that is active, has
    // counted down its inactive time, is visible, has an ID above idFloor
    // and a party in the mask, and is not locked unless allowed; of equal
    // distances the earlier one. Null when none.
    Fleet* FindNearestFleet(const Vector4& point, float maxDistance, std::uint32_t partyMask, std::int32_t idFloor,
                            bool includeLocked) const;
    // Active fleets nearer than range show on the map for a while.
    void RevealFleets(const Vector4& point, float range);
    // Every fleet of the parties in the mask is whole again; the number of
    // them.
    std::int32_t RepairParties(std::uint32_t partyMask);
    // Hostile fleets that reached the home cost the player points and are
    // destroyed.
    void CheckHomeDefence(FleetMapHost& host);
    // The map's fog layer the scans clear; null while there is no map.
    void SetMapFog(MapFog* fog) { fog_ = fog; }
    MapFog* GetMapFog() const { return fog_; }
    void SetFastForward(bool on) { fastForward_ = on; }
    bool IsFastForward() const { return fastForward_; }

    const std::vector<std::unique_ptr<Fleet>>& GetFleets() const { return fleets_; }
    float GetScanTimer() const { return scanTimer_; }
    bool IsNextUpdateSkipped() const { return skipNextUpdate_; }
    void SkipNextUpdate(bool skip) { skipNextUpdate_ = skip; }
    bool IsHomeBreached() const { return homeBreached_; }

private:
    static constexpr std::int32_t kNoShipType = -1;

    std::vector<std::unique_ptr<Fleet>> fleets_;
    // The first fleet of each ID, so that a save of many fleets that name
    // their targets reads in linear time.
    std::unordered_map<std::int32_t, Fleet*> firstFleets_;
    float scanTimer_ = kScanPeriod;
    bool skipNextUpdate_ = false;
    bool homeBreached_ = false;
    const ShipSurroundings* surroundings_ = nullptr;
    SavedStateSource savedState_;
    std::map<std::string, std::unique_ptr<ModelObject>> spawnModels_;
    bool spawnModelsRequested_ = false;
    std::int32_t preloadedShipType_ = kNoShipType;
    MapFog* fog_ = nullptr;
    bool fastForward_ = false;
};
