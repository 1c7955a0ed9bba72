#include "support/DemoSetGameTest.h"

#include "game/world/Player.h"
#include "game/world/PlayerStats.h"
#include "game/world/Ship.h"

#include "input/Keyboard.h"

#include <gtest/gtest.h>

namespace
{
constexpr std::uint32_t kAccelerateKey = 87;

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

// The first mission's fight is the player's: nobody shoots at the fighter
// beside the carrier before it launches, and once it has, the raiders come
// for it and neither the carrier nor a wingman takes them out meanwhile, nor
// earns the player points for them.
TEST_F(DemoSetFightTest, TheRaidersWaitForThePlayersLaunchAndFallToNoneButThePlayer)
{
    Ship* ship = FlyTheFirstChapter();
    ASSERT_NE(ship, nullptr);
    const float hull = ship->GetHitPoints();
    const float shield = ship->GetShieldPower();

    Fly(15.0f);
    EXPECT_EQ(ship->GetHitPoints(), hull);
    EXPECT_EQ(ship->GetShieldPower(), shield);
    EXPECT_EQ(LivingRaiders(), DemoRecordIds::kRaiderCount);

    // W held for a second: the fighter launches, and keeps its guns cold.
    Frame(kFlightFrameSeconds, [&] { keyboard->OnKeyEvent(Keyboard::kKeyDown, kAccelerateKey, 0, 0); });
    Fly(1.0f);
    Frame(kFlightFrameSeconds, [&] { keyboard->OnKeyEvent(Keyboard::kKeyUp, kAccelerateKey, 0, 0); });
    bool attacked = false;
    for (int frame = 0; frame < 30 * 30 && ship->IsAlive(); ++frame)
    {
        Frame(kFlightFrameSeconds);
        attacked = attacked || ship->GetShieldPower() < shield || ship->GetHitPoints() < hull;
    }
    EXPECT_TRUE(attacked);
    EXPECT_EQ(LivingRaiders(), DemoRecordIds::kRaiderCount);
    EXPECT_EQ(game.GetPlayer()->GetPoints(), 0);
    EXPECT_TRUE(game.GetPlayer()->GetStats().GetKillCounts().empty());
}
