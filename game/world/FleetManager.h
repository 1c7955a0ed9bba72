#pragma once

#include "core/Vector4.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class DataWriter;
class ElementAttributes;
class Fleet;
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
// being brought in and the last ship type preloaded. Main thread only.
class FleetManager
{
public:
    // The strategic-map distance within which a fleet comes into the world
    // when a mission starts.
    static constexpr float kEnterWorldDistance = 3.0f;

    using SavedStateSource = std::function<bool(SavedGameState& state)>;

    static FleetManager& Instance();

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

    const std::vector<std::unique_ptr<Fleet>>& GetFleets() const { return fleets_; }
    float GetScanTimer() const { return scanTimer_; }
    bool IsNextUpdateSkipped() const { return skipNextUpdate_; }
    void SkipNextUpdate(bool skip) { skipNextUpdate_ = skip; }
    bool IsHomeBreached() const { return homeBreached_; }

private:
    static constexpr std::int32_t kNoShipType = -1;

    std::vector<std::unique_ptr<Fleet>> fleets_;
    float scanTimer_ = 1.0f;
    bool skipNextUpdate_ = false;
    bool homeBreached_ = false;
    const ShipSurroundings* surroundings_ = nullptr;
    SavedStateSource savedState_;
    std::map<std::string, std::unique_ptr<ModelObject>> spawnModels_;
    bool spawnModelsRequested_ = false;
    std::int32_t preloadedShipType_ = kNoShipType;
};
