#include "support/DemoSetGameTest.h"

#include "game/world/EffectPools.h"
#include "game/world/Player.h"
#include "game/world/PlayerStats.h"
#include "game/world/Ship.h"
#include "game/world/ShipRegistry.h"

#include "input/Keyboard.h"

#include <gtest/gtest.h>

namespace
{
class DemoSetFightTest : public DemoSetGameTest
{
protected:
    void Fly(float seconds)
    {
        for (int frame = 0; frame < seconds * 30.0f; ++frame)
            Frame(kFlightFrameSeconds);
    }

    std::size_t LivingRaiders() const
    {
        std::size_t living = 0;
        for (const Ship* raider : Raiders())
            living += raider->IsAlive() ? 1 : 0;
        return living;
    }
};
} // namespace

// The first mission's fight is the player's: the fighter waits parked in
// the carrier's hangar, where nothing reaches it however long the player
// stays, and once it has launched the raiders come for it and neither the
// carrier nor a wingman takes them out meanwhile, nor earns the player
// points for them.
TEST_F(DemoSetFightTest, TheFighterWaitsSafeInTheHangarAndTheRaidersFallToNoneButThePlayer)
{
    StartTheGame();
    RunToTheMainMenu();
    ASSERT_NO_FATAL_FAILURE(EnterTheFirstChapter());
    Ship* ship = game.GetPlayer()->GetShip();
    ASSERT_NE(ship, nullptr);
    const Ship* carrier = ShipRegistry::Instance().FindShip(DemoRecordIds::kHomeCarrier);
    ASSERT_NE(carrier, nullptr);
    EXPECT_EQ(ship->GetAiState(), Ship::kDockedState);
    EXPECT_EQ(game.GetCurrentScreenId(), ScreenId::kDocked);
    // Parked inside the carrier's hull, not in open space beside it.
    EXPECT_LT(carrier->DistanceToSurface(ship->GetEntity()->position), 0.0f);
    const float hull = ship->GetHitPoints();
    const float shield = ship->GetShieldPower();

    // A minute and a half in the hangar, at the frame rate of a slow
    // machine: the raiders wait, and the fighter is untouched.
    for (int frame = 0; frame < 90 * 4; ++frame)
        Frame(0.25f);
    EXPECT_EQ(ship->GetAiState(), Ship::kDockedState);
    EXPECT_EQ(ship->GetHitPoints(), hull);
    EXPECT_EQ(ship->GetShieldPower(), shield);
    EXPECT_EQ(LivingRaiders(), DemoRecordIds::kRaiderCount);

    // Undock: the fighter backs out, and W held for a second takes it
    // clear; it keeps its guns cold.
    ASSERT_NO_FATAL_FAILURE(LaunchFromTheHangar());
    Frame(kFlightFrameSeconds, [&] { keyboard->OnKeyEvent(Keyboard::kKeyDown, kAccelerateKey, 0, 0); });
    Fly(1.0f);
    Frame(kFlightFrameSeconds, [&] { keyboard->OnKeyEvent(Keyboard::kKeyUp, kAccelerateKey, 0, 0); });
    bool attacked = false;
    for (int frame = 0; frame < 40 * 30 && ship->IsAlive(); ++frame)
    {
        Frame(kFlightFrameSeconds);
        attacked = attacked || ship->GetShieldPower() < shield || ship->GetHitPoints() < hull;
    }
    EXPECT_TRUE(attacked);
    EXPECT_EQ(LivingRaiders(), DemoRecordIds::kRaiderCount);
    EXPECT_EQ(game.GetPlayer()->GetPoints(), 0);
    EXPECT_TRUE(game.GetPlayer()->GetStats().GetKillCounts().empty());
}

// Every effect the flight keeps ready shows: the missiles' trails and
// explosions, the exhausts, muzzle flashes and flares handed out in turn
// each play an effect, where two of every three used to show nothing.
TEST_F(DemoSetFightTest, EveryEffectKeptReadyForTheFlightPlaysAnEffect)
{
    ASSERT_NE(FlyTheFirstChapter(), nullptr);
    const EffectPools& pools = EffectPools::Instance();
    for (const std::int32_t id : {2, 5, 6, 7, 8, 9})
    {
        const EffectList* list = pools.FindList(id);
        ASSERT_NE(list, nullptr) << id;
        ASSERT_GE(list->entities.size(), 3u) << id;
        for (std::size_t index = 0; index < list->entities.size(); ++index)
            EXPECT_NE(list->entities[index]->GetEffect(), nullptr) << "cache " << id << " entity " << index;
    }
}
