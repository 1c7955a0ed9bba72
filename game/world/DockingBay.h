#pragma once

#include "core/Vector4.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class DockingBay;
class GameEntity;

// What a bay asks of a ship parked in it.
class BayOccupant
{
public:
    // The ship's AI state; kFreeFlightState once it has flown off.
    virtual std::int32_t GetAiState() const = 0;
    // The bay has moved with its ship: a ship parked at that place moves
    // with it.
    virtual void FollowParkingPlace(const DockingBay& bay, std::int32_t place) = 0;

protected:
    ~BayOccupant() = default;
};

// The parking places of a carrier or station, taken from its model's PARK
// dummies and following the ship, the ships holding them, and the approach
// beacon at the bay's entry point. Main thread only.
class DockingBay
{
public:
    static constexpr std::int32_t kFreeFlightState = 5;
    // The entry point lies this far out along the WAY4 dummy.
    static constexpr float kEntryFactor = 1.5f;
    static constexpr const char* kBeaconEffect = "Particles/beacon.prt";

    DockingBay();
    ~DockingBay();
    DockingBay(const DockingBay&) = delete;
    DockingBay& operator=(const DockingBay&) = delete;

    // placeCount free places at the ship model's dummies PARK1 onwards (a
    // missing one stands at the ship's origin, unturned), and the beacon.
    void Build(std::int32_t placeCount, const GameEntity& shipEntity);
    // Moves the places, the ships parked there and the beacon with the ship.
    void UpdatePlacement(const Vector4& position, const Vector4& forward, const Vector4& up);
    // The beacon's place: the entry point in the world.
    Vector4 GetPosition() const;
    // A valid place's world pose, moved offset along the ship's forward
    // axis; the outputs stay as they were for any other index.
    void GetParkingSpot(std::int32_t index, float offset, Vector4& position, Vector4& forward, Vector4& up) const;

    // True when the ship holds a place or has just been given the lowest
    // free one; false when there is none.
    bool TakeSlot(BayOccupant* ship);
    // The ship's place, -1 when it holds none.
    std::int32_t SlotOf(const BayOccupant* ship) const;
    void ReleaseSlot(const BayOccupant* ship);
    // Frees the places of ships that fly freely again.
    void ReleaseDocked();
    bool HasFreeSlot() const;
    std::int32_t CountOccupied() const;
    // Null outside the places.
    const BayOccupant* GetSlotShip(std::int32_t index) const;

    std::size_t GetPlaceCount() const { return occupants_.size(); }
    const GameEntity* GetBeacon() const { return beacon_.get(); }
    void ShowBeacon();
    void HideBeacon();

    // The station's trade: what a salvage unit fetches, how many units it
    // has bought, and the factor on its upgrade prices.
    std::int32_t GetSalvagePrice() const { return salvagePrice_; }
    void SetSalvagePrice(std::int32_t price) { salvagePrice_ = price; }
    std::int32_t GetSalvageSold() const { return salvageSold_; }
    void SetSalvageSold(std::int32_t units) { salvageSold_ = units; }
    float GetUpgradePrice() const { return upgradePrice_; }
    void SetUpgradePrice(float factor) { upgradePrice_ = factor; }

private:
    bool IsPlace(std::int32_t index) const { return index >= 0 && static_cast<std::size_t>(index) < occupants_.size(); }

    std::vector<Vector4> localPositions_;
    std::vector<Vector4> localForwards_;
    std::vector<Vector4> localUps_;
    std::vector<Vector4> worldPositions_;
    std::vector<Vector4> worldForwards_;
    std::vector<Vector4> worldUps_;
    std::vector<BayOccupant*> occupants_;
    Vector4 entryPoint_ = {0.0f, 0.0f, 0.0f, 0.0f};
    std::unique_ptr<GameEntity> beacon_;
    const GameEntity* shipEntity_ = nullptr;
    std::int32_t salvagePrice_ = 0;
    std::int32_t salvageSold_ = 0;
    float upgradePrice_ = 0.0f;
};
