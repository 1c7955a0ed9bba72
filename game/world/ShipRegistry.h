#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class DataWriter;
class ElementAttributes;
class Ship;
struct ShipSurroundings;

// The ships of the mission and the save, found by ship ID, and the two ID
// lists the mission logic watches: the ships to watch and those of them
// destroyed. Launched fighters share one ship ID, so lookups give the first
// registered. Main thread only.
class ShipRegistry
{
public:
    // The tactic of ships the game state restores.
    static constexpr std::int32_t kRestoredTactic = 3;

    static ShipRegistry& Instance();

    ShipRegistry();
    ~ShipRegistry();
    ShipRegistry(const ShipRegistry&) = delete;
    ShipRegistry& operator=(const ShipRegistry&) = delete;

    Ship& Add(std::unique_ptr<Ship> ship);
    // Builds a ship outside any fleet from its SHIP element and registers
    // it; with restoreSave it takes the element's saved state as well.
    // Null, and nothing registered, when "paramID" names no record.
    Ship* ReadShip(const ShipSurroundings& surroundings, ElementAttributes& element, bool restoreSave);
    Ship* FindShip(std::int32_t shipId) const;
    // Without force only a watched ID is recorded.
    void AddDestroyed(std::int32_t shipId, bool force);
    bool IsDestroyed(std::int32_t shipId) const;
    // IDs of 0 or less are never watched.
    void AddWatched(std::int32_t shipId);
    // Every ship's SHIP element, then the watched and the destroyed IDs.
    void Write(DataWriter& writer) const;
    // Every restored ship but the player's goes on with the attack it was
    // saved in.
    void ResumeSavedAttacks(const Ship* playerShip);
    // Full hit points for every ship of a party in the mask.
    void HealParties(std::int32_t partyMask);
    // Deletes the ships that are no longer alive, except kept. Before they
    // go every registered ship forgets them, and forgetElsewhere is told of
    // each so the other holders can; the others keep their order.
    void RemoveDead(const Ship* kept, const std::function<void(const Ship&)>& forgetElsewhere);
    void Clear();

    const std::vector<std::unique_ptr<Ship>>& GetShips() const { return ships_; }
    const std::vector<std::int32_t>& GetDestroyedIds() const { return destroyedIds_; }
    const std::vector<std::int32_t>& GetWatchedIds() const { return watchedIds_; }

private:
    std::vector<std::unique_ptr<Ship>> ships_;
    std::vector<std::int32_t> destroyedIds_;
    std::vector<std::int32_t> watchedIds_;
};
