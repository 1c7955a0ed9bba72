#pragma once

#include "game/world/Ship.h"
#include "game/world/WorldObjects.h"

#include "support/ShipScene.h"

#include <string>
#include <utility>
#include <vector>

// Carriers with four parking places and the ships of the player's side that
// park there, from records of the ship scene and these: the carrier offers
// the levels that carry bit 1, the stingy one none of them. The gunship
// docks; its shield and second cannon can be bought better; the hunter (SHIP 1101) has
// every part but its shield at the last level.
class CarrierScene : public ShipScene
{
protected:
    static constexpr std::int32_t kCarrier = 2;
    static constexpr std::int32_t kStingyCarrier = 4;
    static constexpr std::int32_t kGunship = 3;
    static constexpr std::int32_t kHunter = 1101;
    static constexpr std::int32_t kFirstShield = 41;
    static constexpr std::int32_t kLastShield = 42;
    static constexpr std::int32_t kLastScanner = 81;
    static constexpr std::int32_t kGun = 22;
    static constexpr std::int32_t kBetterGun = 23;

    void SetUp() override
    {
        ShipScene::SetUp();
        ReadCarrierRecords();
    }

    static void ReadCarrierRecords()
    {
        const Attributes gun{{"MID", kBullet},
                             {"maxshots", 10},
                             {"scale", 1.0f},
                             {"HP", 100},
                             {"turretmodel", std::string("Ships/Turret.mod")}};
        ReadRecords({Level("SHIELD", kFirstShield, kLastShield, 900, {{"maxPower", 100.0f}}),
                     Level("SHIELD", kLastShield, 0, 999, {{"maxPower", 150.0f}}),
                     Level("SCANER", kLastScanner, 0, 100, {{"range", 7.0f}}),
                     Level("CANNON", kGun, kBetterGun, 500, gun),
                     Level("CANNON", kBetterGun, 0, 700, gun),
                     ShipRecord(kCarrier, {{"name", std::string("Carrier")}, {"hangar", 4}, {"upgradesFlag", 1}}),
                     ShipRecord(kStingyCarrier, {{"hangar", 4}, {"upgradesFlag", 2}}),
                     ShipRecord(kGunship,
                                {{"name", std::string("Gunship")},
                                 {"canDock", 1},
                                 {"shieldID", kFirstShield},
                                 {"cannonID1", kCannon},
                                 {"cannonID2", kGun}}),
                     ShipRecord(kHunter,
                                {{"name", std::string("Hunter")},
                                 {"shieldID", kFirstShield},
                                 {"enginesID", kEngines},
                                 {"scanerID", kLastScanner},
                                 {"flare_cannonID", kFlares},
                                 {"cannonID1", kCannon},
                                 {"cannonID2", kCannon},
                                 {"cannonID3", kCannon}})});
    }

    // A ship of the world; parked at the carrier when one is given.
    Ship& Place(WorldObjects& world, std::int32_t recordId, std::int32_t shipId, std::int32_t party, Ship* carrier)
    {
        Ship& ship = MakeShip(recordId, shipId, party);
        if (carrier)
            ship.Dock(*carrier);
        world.AddToWorld(&ship, true);
        world.RebuildLists();
        return ship;
    }

private:
    // An upgrade level that carries bit 1.
    static ParameterElement Level(const char* table, std::int32_t id, std::int32_t next, std::int32_t cost,
                                  const Attributes& values)
    {
        ParameterElement element{table, {{"ID", id}, {"nextUpgradeID", next}, {"cost", cost}, {"upgradesFlag", 1}}};
        element.attributes.insert(element.attributes.end(), values.begin(), values.end());
        return element;
    }
};
