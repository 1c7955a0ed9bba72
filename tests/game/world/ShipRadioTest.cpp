/*
 * Checks which radio messages ships send, and in whose voice, when they are hit, collect salvage
 * or ammunition, or drop an item. A recording radio is installed through a static setter on Ship,
 * and the tests compare its whole list of calls, so a missing, extra or misordered call fails.
 * Since that pointer is shared by all ships, it must be removed before the recorder is destroyed.
 */
#include "game/world/RadioSink.h"
#include "game/world/Shield.h"
#include "game/world/Ship.h"
#include "game/world/SpecialObjectPools.h"
#include "game/world/WorldObjects.h"

#include "support/RecordedRadio.h"
#include "support/ShipScene.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace
{
    using Said = RecordedRadio::Said;

    class ShipRadioTest : public ShipScene
    {
    protected:
        static constexpr std::int32_t kDrop = 101;
        static constexpr std::int32_t kPlainShip = 1;
        static constexpr std::int32_t kShieldedShip = 2;

        void SetUp() override
        {
            ShipScene::SetUp();
            // The recorder is a member of the fixture, so the static pointer is valid only until
            // TearDown nulls it.
            Ship::SetRadio(&radio);
            WorldObjects::Instance().Reset();
        }
        void TearDown() override
        {
            // World and pools are emptied while the base fixture's scene still stands; the base
            // goes last.
            WorldObjects::Instance().Reset();
            SpecialObjectPools::Instance().Clear();
            Ship::SetRadio(nullptr);
            ShipScene::TearDown();
        }

        RecordedRadio radio;
    };
}

TEST_F(ShipRadioTest, HitsAreCalledByPartyShieldAndHullLeft)
{
    // One hit on a fresh ship. Party 0 is the player's, 3 the mission target's, and a voice of 0
    // stands for no pilot.
    struct Case
    {
        const char* name;
        std::int32_t party;
        std::int32_t voice;
        float shieldPower; // negative: no shield
        float damage;
        bool immune;
        std::vector<Said> said;
    };
    using namespace RadioMessage;
    // A hit of 400 leaves the hull alive and 600 destroys it, which puts 100 above half for the
    // player and 300 below. A shield set to 60 and hit for 30 holds but is called low. One set to
    // 10 breaks under the same 30, and the target then makes no call.
    const Case cases[] = {
        {"a pilot hit", 1, 4, -1, 10, false, {{kPilotHit, 4}}},
        {"no pilot, no call", 1, 0, -1, 10, false, {}},
        {"the pilot dies", 1, 5, -1, 600, false, {{kPilotDie, 5}}},
        {"an immune ship says nothing of a lethal hit", 1, 5, -1, 600, true, {}},
        {"the shield holds for a pilot", 1, 4, 100, 10, false, {{kPilotHit, 4}}},
        {"the shield holds silently without pilot", 1, 0, 100, 10, false, {}},
        {"the player's shield holds but falls low", 0, 4, 60, 30, false, {{kShieldsLow, kShipVoice}}},
        {"the player's hull above half", 0, 4, -1, 100, false, {{kPilotHit, 4}}},
        {"the player's hull below half", 0, 4, -1, 300, false, {{kHullHalf, kShipVoice}}},
        {"the target under attack", 3, 2, -1, 10, false, {{kMissionTargetUnderAttack, kShipVoice}}},
        {"the target's shield holds", 3, 2, 100, 10, false, {{kMissionTargetUnderAttack, kShipVoice}}},
        {"behind a broken shield the target says nothing", 3, 2, 10, 30, false, {}},
        {"the target's hull damaged", 3, 2, -1, 150, false, {{kMissionTargetHullDamaged, kShipVoice}}},
        {"the target critical", 3, 2, -1, 400, false, {{kMissionTargetCritical, kShipVoice}}},
        {"the target destroyed, even without pilot", 3, 0, -1, 600, false, {{kMissionTargetDestroyed, kShipVoice}}},
    };
    ReadRecords({ShipRecord(kPlainShip, {}), ShipRecord(kShieldedShip, {{"shieldID", kShield}})});
    std::int32_t shipId = 1;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new ship and id per case, so damage from one does not add to the next.
        Ship& ship = MakeShip(c.shieldPower < 0 ? kPlainShip : kShieldedShip, shipId++, c.party);
        ship.SetPilotVoiceId(c.voice);
        ship.SetImmune(c.immune);
        // Set after building, so the case's power replaces the one the ship started with.
        if (c.shieldPower >= 0)
            ship.GetShield()->SetPower(c.shieldPower);
        // Keeps calls made while building the ship out of the comparison.
        radio.said.clear();
        ship.ApplyDamage({5, 0, 0, 0}, c.damage, false, false);
        EXPECT_EQ(radio.said, c.said);
    }
}

TEST_F(ShipRadioTest, SalvageAmmunitionAndDropsAreReported)
{
    using namespace RadioMessage;
    ReadRecords({{"SPACEOBJ",
                  {{"ID", kDrop},
                   {"type", 1},
                   {"HP", 10.0f},
                   {"scale", 1.0f},
                   {"collision_radius", 1.0f},
                   {"count", 2},
                   {"mesh", std::string("Ships/Nozzle.mod")}}},
                 ShipRecord(kPlainShip, {{"cannonID1", kCannon}, {"drop_ID", kDrop}})});
    SpecialObjectPools::Instance().Init();
    Ship& ship = MakeShip(kPlainShip, 1, 0);
    // Tells the pilot's calls from those in the ship's voice: salvage collected is spoken by pilot
    // 6, the other messages by the ship.
    ship.SetPilotVoiceId(6);

    // Three amounts go in but only two calls come out, so not every change of storage is
    // announced.
    ship.AddStorage(0);
    ship.AddStorage(3);
    ship.AddStorage(-2);
    ship.RefillAmmunition();
    ship.DropItem(*ship.GetEntity());
    EXPECT_EQ(radio.said, (std::vector<Said>{{kSalvageCollected, 6},
                                             {kSalvageCollected, 6},
                                             {kAmmunitionCollected, kShipVoice},
                                             {kSalvageDetected, kShipVoice}}));

    radio.said.clear();
    WorldObjects& world = WorldObjects::Instance();
    // These go through the world instead of a ship, and are spoken in the ship's voice.
    world.CallPlayerAmmunition(TurretWorld::AmmunitionCall::kHalfLeft);
    world.CallPlayerAmmunition(TurretWorld::AmmunitionCall::kEmpty);
    EXPECT_EQ(radio.said, (std::vector<Said>{{kAmmunitionHalf, kShipVoice}, {kAmmunitionEmpty, kShipVoice}}));

    // Without a radio the ships stay silent.
    Ship::SetRadio(nullptr);
    // Must cope with the null radio. The size stays at the two ammunition calls recorded above.
    ship.AddStorage(3);
    EXPECT_EQ(radio.said.size(), 2u);
}
